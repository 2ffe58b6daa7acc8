/*
 * Turns the stream of server messages into the few facts shown beside the cards. Note sorts
 * messages by type; bells and state messages change fields directly, while notices are plain text
 * and are recognised by their fixed beginnings and endings. A bell opens a wait for its verdict,
 * and a later notice closes it, so messages must come in arrival order.
 */
#include "client/table_news.h"

#include <algorithm>
#include <cstring>

#include "shared/game_notices.h"

namespace {

constexpr size_t MOST_SEATS_SEEN = SNAPSHOT_SLOTS;

// The name before `end` when `text` ends with it; false otherwise.
bool NameBefore(const std::string& text, const char* end, std::string& name) {
    size_t endLength = std::strlen(end);
    // A text that is nothing but the ending is refused too, so a name found here is never empty.
    // With a 3-byte ending, a 7-byte text gives the first 4 bytes.
    if (text.size() <= endLength || text.compare(text.size() - endLength, endLength, end) != 0) return false;
    name = text.substr(0, text.size() - endLength);
    return true;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

void TableNews::Note(const GameMessage& message) {
    switch (message.type) {
        case MSG_ENTERED:
            playerCount = message.playerCount;
            NoteEntered(std::string(message.name, FieldLength(message.name, NAME_SIZE)).c_str());
            break;
        case MSG_LEFT:
            playerCount = message.playerCount;
            NoteLeft(std::string(message.name, FieldLength(message.name, NAME_SIZE)).c_str());
            turnName.clear();  // a departure stops the game
            break;
        case MSG_NOTICE:
            NoteNotice(std::string(message.text, FieldLength(message.text, TEXT_SIZE)).c_str());
            break;
        case MSG_BELL:
            ringer.assign(message.name, FieldLength(message.name, NAME_SIZE));
            verdict.clear();
            // Verdict notices count only while this is set, so one bell takes at most one verdict.
            verdictDue = true;
            break;
        case MSG_STATE:
            dealt = true;
            break;
        // The winner stays, so the last result can still be shown during the next game.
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

void TableNews::NoteNotice(const char* noticeText) {
    std::string text = noticeText;
    std::string name;
    if (NameBefore(text, TURN_NOTICE_END, name)) {
        turnName = name;
    } else if (NameBefore(text, OUT_NOTICE_END, name)) {
        out.push_back(name);
    } else if (NameBefore(text, GAME_WON_NOTICE_END, name)) {
        winner = name;
        turnName.clear();
    } else if (verdictDue && StartsWith(text, ringer + RING_WON_NOTICE_MIDDLE)) {
        // Cuts the ringer's name and the middle part off the front; NameBefore then cuts the
        // ending, which leaves just the number. It may read and write the same string because
        // substr builds a new one before the assignment.
        std::string count = text.substr(ringer.size() + std::strlen(RING_WON_NOTICE_MIDDLE));
        if (NameBefore(count, RING_WON_NOTICE_END, count)) verdict = "카드 " + count + "장을 가져갑니다";
        verdictDue = false;
    } else if (verdictDue && StartsWith(text, RING_MISSED_NOTICE_START)) {
        verdict = "합이 5인 과일이 없습니다";
        verdictDue = false;
    }
}

void TableNews::NoteEntered(const char* name) {
    // A name already listed keeps its place, and names beyond the seat limit are ignored.
    if (roster.size() < MOST_SEATS_SEEN && std::find(roster.begin(), roster.end(), name) == roster.end())
        roster.push_back(name);
}

void TableNews::NoteLeft(const char* name) {
    roster.erase(std::remove(roster.begin(), roster.end(), std::string(name)), roster.end());
}
