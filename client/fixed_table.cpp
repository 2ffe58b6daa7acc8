#include "client/fixed_table.h"

#include <cstring>
#include <string>

#include "client/score_entry.h"
#include "client/table_picture.h"
#include "platform/screen/fixed_area_text.h"

namespace {

constexpr int OWN_ATTRIBUTE = 11;          // bright cyan: the own name, card frame and score
constexpr int TURN_ATTRIBUTE = 14;         // yellow: the arrow at the turn player
constexpr int STATUS_ATTRIBUTE = 0x70;     // black on grey
constexpr size_t SCORE_SECOND_ENTRY = 41;  // where the design's block puts it
constexpr size_t SCORE_NAME_LIMIT = 20;    // two entries always fit a row
constexpr size_t STATUS_NAME_LIMIT = 16;

const char* const TURN_ARROW = "▶";
const char* const NO_ARROW = "  ";
const char* const OWN_MARK = "(나)";
constexpr size_t OWN_MARK_COLUMNS = 4;
constexpr size_t ARROW_COLUMNS = 2;

bool SameName(const char* name, const char* other) {
    return name[0] != '\0' && std::strncmp(name, other, NAME_SIZE) == 0;
}

// Writes in one attribute, as the score entry asks the console to.
class AreaPen {
public:
    AreaPen(FixedAreaText& text, int attribute, size_t nameLimit)
        : text(text), attribute(attribute), nameLimit(nameLimit) {}
    void Write(const char* own) { text.Add(own, attribute); }
    void WritePeer(const char* field, size_t width) { text.AddPeer(field, width, nameLimit, attribute); }
    void WriteDecimal(long long value) { Write(std::to_string(value).c_str()); }

private:
    FixedAreaText& text;
    int attribute;
    size_t nameLimit;
};

struct Seat {
    bool own;
    bool onTurn;
};

void AddNameRow(const PlayerSnapshot (&players)[SNAPSHOT_SLOTS], const Seat (&seats)[SNAPSHOT_SLOTS],
                FixedAreaText& text) {
    for (int i = 0; i < SNAPSHOT_SLOTS; ++i) {
        text.Add(seats[i].onTurn ? TURN_ARROW : NO_ARROW, TURN_ATTRIBUTE);
        int attribute = seats[i].own ? OWN_ATTRIBUTE : ATTRIBUTE_NORMAL;
        size_t room = CARD_WIDTH - ARROW_COLUMNS - 1 - (seats[i].own ? OWN_MARK_COLUMNS : 0);
        text.AddPeer(players[i].name, NAME_SIZE, room, attribute);
        if (seats[i].own) text.Add(OWN_MARK, attribute);
        text.PadTo(static_cast<size_t>(CARD_WIDTH * (i + 1)), ATTRIBUTE_NORMAL);
    }
    text.EndRow();
}

void AddCardRows(const GameMessage& snapshot, const Seat (&seats)[SNAPSHOT_SLOTS], FixedAreaText& text) {
    int32_t fruits[TABLE_CARDS];
    int32_t counts[TABLE_CARDS];
    for (int i = 0; i < TABLE_CARDS; ++i) {
        fruits[i] = snapshot.players[i].topFruit;
        counts[i] = snapshot.players[i].topCount;
    }
    TablePicture picture(fruits, counts);
    for (int row = 0; row < CARD_ROWS; ++row) {
        picture.SetRowColours(fruits, counts, row);
        for (int i = 0; i < TABLE_CARDS; ++i) {
            const char* line = picture.cards[i].rows[row];
            int frame = seats[i].own ? OWN_ATTRIBUTE : ATTRIBUTE_NORMAL;
            bool side = row > 0 && row < CARD_ROWS - 1;
            if (!side) {
                text.Add(line, CARD_WIDTH, frame);
                continue;
            }
            text.Add(line, CARD_INNER_START, frame);
            text.Add(line + CARD_INNER_START, CARD_INNER_WIDTH, picture.colours[i]);
            text.Add(line + CARD_INNER_START + CARD_INNER_WIDTH, CARD_WIDTH - CARD_INNER_START - CARD_INNER_WIDTH,
                     frame);
        }
        text.EndRow();
    }
}

void AddScoreRows(const PlayerSnapshot (&players)[SNAPSHOT_SLOTS], const Seat (&seats)[SNAPSHOT_SLOTS],
                  FixedAreaText& text) {
    for (int i = 0; i < SNAPSHOT_SLOTS; ++i) {
        if (i % 2 == 1) text.PadTo(SCORE_SECOND_ENTRY, ATTRIBUTE_NORMAL);
        AreaPen pen(text, seats[i].own ? OWN_ATTRIBUTE : ATTRIBUTE_NORMAL, SCORE_NAME_LIMIT);
        WriteScoreEntry(pen, players[i]);
        if (i % 2 == 1) text.EndRow();
    }
}

void AddStatusRow(const char* myName, FixedAreaText& text) {
    text.Add(" 나: ", STATUS_ATTRIBUTE);
    text.AddPeer(myName, NAME_SIZE, STATUS_NAME_LIMIT, STATUS_ATTRIBUTE);
    text.Add("  /턴 카드내기  /종 종치기  /? 도움말  Ctrl-D 나가기", STATUS_ATTRIBUTE);
    text.PadTo(FIXED_TABLE_COLUMNS, STATUS_ATTRIBUTE);
    text.EndRow();
}

}  // namespace

void ComposeFixedTable(const GameMessage& snapshot, const char* myName, const char* turnName, FixedAreaText& text) {
    Seat seats[SNAPSHOT_SLOTS];
    for (int i = 0; i < SNAPSHOT_SLOTS; ++i) {
        seats[i].own = SameName(snapshot.players[i].name, myName);
        seats[i].onTurn = SameName(snapshot.players[i].name, turnName);
    }
    AddNameRow(snapshot.players, seats, text);
    AddCardRows(snapshot, seats, text);
    AddScoreRows(snapshot.players, seats, text);
    AddStatusRow(myName, text);
}
