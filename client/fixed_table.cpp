#include "client/fixed_table.h"

#include <cstring>
#include <string>

#include "client/score_entry.h"
#include "client/table_news.h"
#include "client/table_picture.h"
#include "platform/screen/fixed_area_text.h"
#include "text/cp949.h"

namespace {

constexpr int OWN_ATTRIBUTE = 11;          // bright cyan: the own name, card frame and score
constexpr int TURN_ATTRIBUTE = 14;         // yellow: the arrow at the turn player
constexpr int STATUS_ATTRIBUTE = 0x70;     // black on grey
constexpr int RING_ATTRIBUTE = 14;         // yellow: who rang
constexpr int WINNER_ATTRIBUTE = 10;       // bright green: who won
constexpr int OUT_ATTRIBUTE = 8;           // grey: a seat out of the game
constexpr size_t WINNER_COLUMN = 52;  // the winner's leftmost place; it stands at the row's end
constexpr size_t NEWS_NAME_LIMIT = 16;
// The card row that no count of fruits reaches: the top card in words.
constexpr int WORDS_ROW = CARD_ROWS - 2;
constexpr size_t SCORE_SECOND_ENTRY = 41;  // as in the plain console's block
constexpr size_t SCORE_NAME_LIMIT = 20;    // two entries always fit a row
constexpr size_t STATUS_NAME_LIMIT = 16;

const char* const TURN_ARROW = "▶";
const char* const CUT_MARK = "…";
const char* const NO_ARROW = "  ";
const char* const OWN_MARK = "(나)";
constexpr size_t OWN_MARK_COLUMNS = 4;
// By the name, not on the card: an out seat's top card still counts for the five.
const char* const OUT_MARK = " 탈락";
constexpr size_t OUT_MARK_COLUMNS = 5;
constexpr size_t ARROW_COLUMNS = 2;

// An empty name matches nothing. Otherwise an empty seat would be marked as the own one while the
// own name is still unknown, or get the arrow while no turn is known.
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

// Indexed by topFruit - 1, so the order must follow the fruit values: topFruit 2 with topCount 3
// gives "딸기 3개".
const char* const FRUIT_WORDS[FRUIT_GREEN] = {"바나나", "딸기", "자두", "라임"};
const char* const EMPTY_SEAT = "(빈 자리)";

// Worked out once in ComposeFixedTable, so that the name, card and score rows agree about a seat.
struct Seat {
    bool own;
    bool onTurn;
    bool out;
};

// The top card in words, readable without its colour, centred in the inner area.
std::string CardWords(const PlayerSnapshot& player) {
    std::string words;
    if (player.topFruit >= FRUIT_YELLOW && player.topFruit <= FRUIT_GREEN && player.topCount >= 1 &&
        player.topCount <= 5)
        words = std::string(FRUIT_WORDS[player.topFruit - 1]) + " " + std::to_string(player.topCount) + "개";
    size_t left = (CARD_INNER_WIDTH - words.size()) / 2;
    return std::string(left, ' ') + words + std::string(CARD_INNER_WIDTH - left - words.size(), ' ');
}

void AddNameRow(const PlayerSnapshot (&players)[SNAPSHOT_SLOTS], const Seat (&seats)[SNAPSHOT_SLOTS],
                FixedAreaText& text) {
    for (int i = 0; i < SNAPSHOT_SLOTS; ++i) {
        text.Add(seats[i].onTurn ? TURN_ARROW : NO_ARROW, TURN_ATTRIBUTE);
        int attribute = seats[i].own ? OWN_ATTRIBUTE : seats[i].out ? OUT_ATTRIBUTE : ATTRIBUTE_NORMAL;
        size_t room = CARD_WIDTH - ARROW_COLUMNS - 1 - (seats[i].own ? OWN_MARK_COLUMNS : 0) -
                      (seats[i].out ? OUT_MARK_COLUMNS : 0);
        if (players[i].name[0] == '\0')
            text.Add(EMPTY_SEAT, OUT_ATTRIBUTE);
        else
            text.AddPeer(players[i].name, NAME_SIZE, room, attribute);
        if (seats[i].own) text.Add(OWN_MARK, attribute);
        if (seats[i].out) text.Add(OUT_MARK, OUT_ATTRIBUTE);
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
    TablePicture picture(fruits, counts, true);
    for (int i = 0; i < TABLE_CARDS; ++i) {
        std::string words = CardWords(snapshot.players[i]);
        std::memcpy(picture.cards[i].rows[WORDS_ROW] + CARD_INNER_START, words.data(), CARD_INNER_WIDTH);
    }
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
        // Two slots share a row: 0 and 1, then 2 and 3. The odd one starts at the second entry's
        // column and ends the row, so an even number of slots is needed to finish the last row. An
        // empty seat writes nothing but keeps its half.
        if (i % 2 == 1) text.PadTo(SCORE_SECOND_ENTRY, ATTRIBUTE_NORMAL);
        AreaPen pen(text, seats[i].own ? OWN_ATTRIBUTE : seats[i].out ? OUT_ATTRIBUTE : ATTRIBUTE_NORMAL,
                    SCORE_NAME_LIMIT);
        if (players[i].name[0] != '\0') WriteScoreEntry(pen, players[i]);
        if (i % 2 == 1) text.EndRow();
    }
}

void AddStatusRow(const char* myName, FixedAreaText& text) {
    text.Add(" 나: ", STATUS_ATTRIBUTE);
    text.AddPeer(myName, NAME_SIZE, STATUS_NAME_LIMIT, STATUS_ATTRIBUTE);
    text.Add("  Space 종치기  Enter 카드내기  /? 도움말  Ctrl-D 나가기", STATUS_ATTRIBUTE);
    // Padded in the status colours, so that the bar runs across the full width.
    text.PadTo(FIXED_TABLE_COLUMNS, STATUS_ATTRIBUTE);
    text.EndRow();
}

// At the row's end, and never nearer than a space to what the row says
// already: that is cut short first.
void AddWinner(const std::string& winner, FixedAreaText& text) {
    const char* const title = "지난 게임 승자: ";
    size_t name = cp949::WholeCharactersWithin(winner.data(), winner.size(), FIXED_TABLE_COLUMNS - WINNER_COLUMN -
                                                                                std::strlen(title));
    size_t column = FIXED_TABLE_COLUMNS - std::strlen(title) - name;
    text.ShortenRow(column - 1, CUT_MARK);
    text.PadTo(column, ATTRIBUTE_NORMAL);
    text.Add(title, WINNER_ATTRIBUTE);
    text.AddPeer(winner.c_str(), NAME_SIZE, name, WINNER_ATTRIBUTE);
}

// Who rang last and what came of it, or the countdown before a deal, or
// while nobody has been dealt how many are at the table; on the right, who
// won the last game.
void AddNewsRow(const TableNews& news, const TableMarks::Face& marks, FixedAreaText& text) {
    if (!news.Dealt()) {
        text.Add(" 네 명이 모이면 게임을 시작합니다. 지금 ", ATTRIBUTE_NORMAL);
        text.Add(std::to_string(news.PlayerCount()).c_str(), ATTRIBUTE_NORMAL);
        text.Add("명", ATTRIBUTE_NORMAL);
    } else if (!news.Ringer().empty()) {
        text.Add(marks.ringing ? " 땡! " : " ", RING_ATTRIBUTE);
        text.AddPeer(news.Ringer().c_str(), NAME_SIZE, NEWS_NAME_LIMIT, RING_ATTRIBUTE);
        text.Add("님이 종을 쳤습니다", RING_ATTRIBUTE);
        if (!news.Verdict().empty()) text.Add((": " + news.Verdict()).c_str(), RING_ATTRIBUTE);
    } else if (marks.secondsLeft > 0) {
        text.Add((" " + std::to_string(marks.secondsLeft) + "초 후 게임을 시작합니다").c_str(), RING_ATTRIBUTE);
    }
    if (!news.Winner().empty()) AddWinner(news.Winner(), text);
    text.EndRow();
}

// The entry a snapshot holds for `name`, or a fresh one under that name.
PlayerSnapshot EntryOf(const GameMessage& snapshot, const std::string& name) {
    for (const PlayerSnapshot& player : snapshot.players)
        if (FieldsEqual(player.name, NAME_SIZE, name.c_str(), NAME_SIZE)) return player;
    PlayerSnapshot fresh{};
    CopyField(fresh.name, NAME_SIZE, name.c_str(), NAME_SIZE);
    return fresh;
}

// Before the first deal the seats are those the news keeps, each with its
// score where the snapshot has one: a seat left stays empty.
GameMessage SeatsToShow(const GameMessage& snapshot, const TableNews& news) {
    if (news.Dealt()) return snapshot;
    GameMessage seated = MakeMessage(MSG_STATE);
    const std::vector<std::string>& roster = news.Roster();
    for (size_t i = 0; i < roster.size() && i < static_cast<size_t>(SNAPSHOT_SLOTS); ++i)
        seated.players[i] = EntryOf(snapshot, roster[i]);
    return seated;
}

}  // namespace

void ComposeFixedTable(const GameMessage& snapshot, const char* myName, const TableNews& news,
                       const TableMarks::Face& marks, FixedAreaText& text) {
    GameMessage shown = SeatsToShow(snapshot, news);
    Seat seats[SNAPSHOT_SLOTS];
    for (int i = 0; i < SNAPSHOT_SLOTS; ++i) {
        seats[i].own = SameName(shown.players[i].name, myName);
        seats[i].onTurn = SameName(shown.players[i].name, news.TurnName().c_str());
        seats[i].out = shown.players[i].name[0] != '\0' && news.IsOut(shown.players[i].name);
    }
    AddNameRow(shown.players, seats, text);
    AddCardRows(shown, seats, text);
    AddScoreRows(shown.players, seats, text);
    AddStatusRow(myName, text);
    AddNewsRow(news, marks, text);
}
