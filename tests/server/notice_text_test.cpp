/*
 * Builds notices from a fixed-size name field followed by plain text and compares the whole
 * result. The cases sit on either side of the NOTICE_LIMIT boundary, where a two-byte character
 * may fit only by half and has to go entirely. A second test chains text and a number to show that
 * the pieces land in call order.
 */
#include "server/notice_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/game_message.h"

namespace {

struct NoticeCase {
    const char* title;
    std::string name;
    const char* after;
    std::string expected;
};

// 127 two-byte characters make 254 bytes, so one more "a" fills a notice to exactly 255.
const std::string HANGUL_127 = [] {
    std::string text;
    for (int i = 0; i < 127; ++i) text += "가";
    return text;
}();

const NoticeCase NOTICE_CASES[] = {
    {"a short notice stays whole", "철수", " 님의 차례입니다", "철수 님의 차례입니다"},
    {"exactly 255 bytes stay whole", std::string(250, 'a'), "12345", std::string(250, 'a') + "12345"},
    {"a two-byte character that would end at byte 256 goes", std::string(253, 'a'), " 님의 차례입니다",
     std::string(253, 'a') + " "},
    {"cut right after a whole name", std::string(254, 'a'), "님의 종은 무시되었습니다", std::string(254, 'a')},
    {"a Hangul name is never split", HANGUL_127 + "a", "님이 이 게임에서 승리하였습니다", HANGUL_127 + "a"},
    {"a lead byte ending the name goes, and what follows is cut whole", std::string(254, 'a') + "\xB0", "님",
     std::string(254, 'a')},
    {"a lead byte ending a short name goes, and never swallows what follows", "ab\x81", "님의 차례입니다",
     "ab님의 차례입니다"},
    {"a name of 255 single bytes", std::string(255, 'b'), "님", std::string(255, 'b')},
};

TEST(NoticeText, ComposedNoticeIsCutAtAWholeCharacter) {
    for (const NoticeCase& notice : NOTICE_CASES) {
        SCOPED_TRACE(notice.title);
        char buffer[NOTICE_LIMIT + 1];
        // Filling with 'x' first means a zero at the end can only come from the composed notice.
        std::memset(buffer, 'x', sizeof(buffer));
        char name[NAME_SIZE] = {};
        // Copies no terminator; the zeroed field supplies it, so a case's name must stay shorter
        // than NAME_SIZE.
        std::memcpy(name, notice.name.data(), notice.name.size());
        NoticeText(buffer).AddField(name, NAME_SIZE).Add(notice.after);
        EXPECT_EQ(std::string(buffer), notice.expected);
        EXPECT_EQ(buffer[NOTICE_LIMIT], '\0');
    }
}

TEST(NoticeText, NumbersAndTextsFollowInOrder) {
    char buffer[NOTICE_LIMIT + 1];
    NoticeText(buffer).AddField("영희", NAME_SIZE).Add("님이 이겼습니다. ").AddDecimal(12).Add("장의 카드를 가져갑니다");
    EXPECT_EQ(std::string(buffer), "영희님이 이겼습니다. 12장의 카드를 가져갑니다");
}

}  // namespace
