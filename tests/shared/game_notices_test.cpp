/*
 * Checks how a line of notice text is sorted into a kind and which name and count are taken from
 * it. Each table row goes through ReadGameNotice once, and all three results are compared, so a
 * row also fixes which parts must stay empty.
 */
#include "shared/game_notices.h"

#include <gtest/gtest.h>

namespace {

// Both strings are empty where the notice yields none; the count is kept as text, not as a number.
struct NoticeCase {
    const char* text;
    GameNoticeKind kind;
    const char* name;
    const char* count;
};

// Many whole notices stand beside near misses: a missing space or an added full stop turns a known
// kind into GAME_NOTICE_OTHER. A win without digits is still a win, with an empty count.
const NoticeCase NOTICE_CASES[] = {
    {"철수 님의 차례입니다", GAME_NOTICE_TURN, "철수", ""},
    {"김 철수 님의 차례입니다", GAME_NOTICE_TURN, "김 철수", ""},
    {" 님의 차례입니다", GAME_NOTICE_TURN, "", ""},
    {"철수님의 차례입니다", GAME_NOTICE_OTHER, "", ""},
    {"철수 님의 차례입니다.", GAME_NOTICE_OTHER, "", ""},
    {"지영님이 모든 카드를 소모하여 패배하였습니다", GAME_NOTICE_OUT, "지영", ""},
    {"영희님이 이 게임에서 승리하였습니다", GAME_NOTICE_GAME_WON, "영희", ""},
    {"민수님이 이겼습니다. 7장의 카드를 가져갑니다", GAME_NOTICE_RING_WON, "민수", "7"},
    {"민수님이 이겼습니다. 12장의 카드를 가져갑니다", GAME_NOTICE_RING_WON, "민수", "12"},
    // A name may hold the middle words; the count never does.
    {"가님이 이겼습니다. 나님이 이겼습니다. 3장의 카드를 가져갑니다", GAME_NOTICE_RING_WON, "가님이 이겼습니다. 나", "3"},
    {"민수님이 이겼습니다. 장의 카드를 가져갑니다", GAME_NOTICE_RING_WON, "민수", ""},
    {"7장의 카드를 가져갑니다", GAME_NOTICE_OTHER, "", ""},
    {"민수님이 이겼습니다. 7장", GAME_NOTICE_OTHER, "", ""},
    {"합이 5개인 과일이 없습니다. 민수님의 패가 늘어납니다", GAME_NOTICE_RING_MISSED, "", ""},
    {"합이 5개인 과일이 없습니다", GAME_NOTICE_OTHER, "", ""},
    // A turn is read before a miss that might have begun the same line.
    {"합이 5개인 과일이 없습니다. 민수 님의 차례입니다", GAME_NOTICE_TURN, "합이 5개인 과일이 없습니다. 민수", ""},
    {"게임이 중지되었습니다", GAME_NOTICE_GAME_STOPPED, "", ""},
    {"게임이 중지되었습니다!", GAME_NOTICE_OTHER, "", ""},
    {"카드를 가진 사람이 없어 컴퓨터 플레이어끼리 빨리 끝냅니다", GAME_NOTICE_COMPUTERS_FINISH, "", ""},
    {"카드를 가진 사람이 없어 컴퓨터 플레이어끼리 빨리 끝냅니다.", GAME_NOTICE_OTHER, "", ""},
    {"영희님의 종은 무시되었습니다", GAME_NOTICE_RING_IGNORED, "영희", ""},
    {"영희님의 종은 무시되었습니다.", GAME_NOTICE_OTHER, "", ""},
    {"처음 보는 알림", GAME_NOTICE_OTHER, "", ""},
    {"철수", GAME_NOTICE_OTHER, "", ""},
    {"", GAME_NOTICE_OTHER, "", ""},
};

TEST(GameNotices, ReadsWhatANoticeSaysAndWhomItNames) {
    for (const NoticeCase& test : NOTICE_CASES) {
        // Names the failing row by its text, since the checks share the same lines.
        SCOPED_TRACE(test.text);
        GameNotice notice = ReadGameNotice(test.text);
        EXPECT_EQ(notice.kind, test.kind);
        EXPECT_EQ(notice.name, test.name);
        EXPECT_EQ(notice.count, test.count);
    }
}

}  // namespace
