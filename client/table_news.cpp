#include "client/table_news.h"

#include <algorithm>

#include "shared/game_notices.h"

namespace {

constexpr size_t MOST_SEATS_SEEN = SNAPSHOT_SLOTS;

// Before the first deal nobody holds or shows a card.
bool ShowsAnyCard(const GameMessage& state) {
    for (const PlayerSnapshot& player : state.players)
        if (player.handCount > 0 || player.topFruit != FRUIT_NONE) return true;
    return false;
}

}  // namespace

void TableNews::Note(const GameMessage& message) {
    switch (message.type) {
        case MSG_ENTERED:
            playerCount = message.playerCount;
            NoteEntered(std::string(message.name, FieldLength(message.name, NAME_SIZE)).c_str());
            break;
        case MSG_LEFT:
            playerCount = message.playerCount;
            // A table that keeps seats, or a player who only waited, plays
            // on: only the stop's own notice ends the turn.
            NoteLeft(std::string(message.name, FieldLength(message.name, NAME_SIZE)).c_str());
            break;
        case MSG_NOTICE:
            NoteNotice(std::string(message.text, FieldLength(message.text, TEXT_SIZE)));
            break;
        case MSG_BELL:
            ringer.assign(message.name, FieldLength(message.name, NAME_SIZE));
            verdict.clear();
            verdictDue = true;
            break;
        case MSG_STATE:
            if (IsSeatsTold(message))
                NoteSeatsTold(message);
            else
                dealt = true;
            break;
        case MSG_NEW_GAME:
            turnName.clear();
            out.clear();
            ringer.clear();
            verdict.clear();
            break;
        default:
            break;
    }
}

bool TableNews::IsOut(const char* name) const {
    return std::find(out.begin(), out.end(), std::string(name)) != out.end();
}

// A notice that names nobody tells the table nothing.
void TableNews::NoteNotice(const std::string& text) {
    GameNotice notice = ReadGameNotice(text);
    bool named = !notice.name.empty();
    if (notice.kind == GAME_NOTICE_TURN && named) {
        turnName = notice.name;
    } else if (notice.kind == GAME_NOTICE_OUT && named) {
        NoteOut(notice.name);
    } else if (notice.kind == GAME_NOTICE_GAME_STOPPED) {
        turnName.clear();
    } else if (notice.kind == GAME_NOTICE_GAME_WON && named) {
        winner = notice.name;
        turnName.clear();
    } else if (verdictDue && notice.kind == GAME_NOTICE_RING_WON && notice.name == ringer) {
        if (!notice.count.empty()) verdict = "카드 " + notice.count + "장을 가져갑니다";
        verdictDue = false;
    } else if (verdictDue && notice.kind == GAME_NOTICE_RING_MISSED) {
        verdict = "합이 5개인 과일이 없습니다";
        verdictDue = false;
    }
}

void TableNews::NoteEntered(const char* name) {
    // A name already listed keeps its place, and names beyond the seat limit are ignored.
    if (roster.size() < MOST_SEATS_SEEN && std::find(roster.begin(), roster.end(), name) == roster.end())
        roster.push_back(name);
}

// Told on the own entry: a table in play shows as it is, one still waiting
// for its first deal takes these seats for those seen entering so far.
void TableNews::NoteSeatsTold(const GameMessage& seats) {
    playerCount = seats.playerCount;
    if (ShowsAnyCard(seats)) {
        dealt = true;
        return;
    }
    roster.clear();
    for (const PlayerSnapshot& player : seats.players)
        if (player.name[0] != '\0') NoteEntered(std::string(player.name, FieldLength(player.name, NAME_SIZE)).c_str());
}

// Only four seats can be out, so a server that names more (a hostile one can
// name thousands) costs no more than four names: the newest four, each once.
void TableNews::NoteOut(const std::string& name) {
    if (IsOut(name.c_str())) return;
    if (out.size() == MOST_SEATS_SEEN) out.erase(out.begin());
    out.push_back(name);
}

void TableNews::NoteLeft(const char* name) {
    roster.erase(std::remove(roster.begin(), roster.end(), std::string(name)), roster.end());
}
