/*
 * Sorts a server notice into a GameNoticeKind and cuts out the name and count it carries.
 * ReadGameNotice tries the fixed endings first, then the won ring, then the remaining fixed texts;
 * a text that fits none stays GAME_NOTICE_OTHER.
 */
#include "shared/game_notices.h"

#include <cstring>

namespace {

struct NamingNotice {
    const char* end;
    GameNoticeKind kind;
};

// Notices made of a name and one fixed ending: whatever stands before the ending is the name.
const NamingNotice NAMING_NOTICES[] = {
    {TURN_NOTICE_END, GAME_NOTICE_TURN},
    {OUT_NOTICE_END, GAME_NOTICE_OUT},
    {GAME_WON_NOTICE_END, GAME_NOTICE_GAME_WON},
    {RING_IGNORED_NOTICE_END, GAME_NOTICE_RING_IGNORED},
};

bool StartsWith(const std::string& text, const char* start) { return text.compare(0, std::strlen(start), start) == 0; }

// The size is checked first because the subtraction would wrap around for a text shorter than
// `end`.
bool EndsWith(const std::string& text, const char* end) {
    size_t length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// Call only after EndsWith has answered true for the same `end`.
std::string WithoutEnd(const std::string& text, const char* end) { return text.substr(0, text.size() - std::strlen(end)); }

// The count is digits, so the last middle is the one the server wrote after
// the name, whatever the name holds.
bool ReadRingWon(const std::string& text, GameNotice& notice) {
    if (!EndsWith(text, RING_WON_NOTICE_END)) return false;
    std::string before = WithoutEnd(text, RING_WON_NOTICE_END);
    size_t middle = before.rfind(RING_WON_NOTICE_MIDDLE);
    if (middle == std::string::npos) return false;
    // Nothing is written before both parts are found, so a false answer leaves `notice` untouched
    // for the checks that follow.
    notice.kind = GAME_NOTICE_RING_WON;
    notice.name = before.substr(0, middle);
    notice.count = before.substr(middle + std::strlen(RING_WON_NOTICE_MIDDLE));
    return true;
}

}  // namespace

GameNotice ReadGameNotice(const std::string& text) {
    GameNotice notice;
    for (const NamingNotice& naming : NAMING_NOTICES) {
        if (!EndsWith(text, naming.end)) continue;
        notice.kind = naming.kind;
        notice.name = WithoutEnd(text, naming.end);
        return notice;
    }
    if (ReadRingWon(text, notice)) return notice;
    // Comes after the endings, so a player whose name begins with these words still gets their
    // turn notice read as a turn.
    if (StartsWith(text, RING_MISSED_NOTICE_START)) {
        notice.kind = GAME_NOTICE_RING_MISSED;
    } else if (text == GAME_STOPPED_NOTICE) {
        notice.kind = GAME_NOTICE_GAME_STOPPED;
    } else if (text == COMPUTERS_FINISH_NOTICE) {
        notice.kind = GAME_NOTICE_COMPUTERS_FINISH;
    }
    return notice;
}
