// bell_play's command lines that it runs with, and what each one asks for;
// the refused ones in words here, and on the real program
// (tests/bot/play_smoke_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/play_options.h"
#include "tests/support/captured_console.h"

namespace {

struct AcceptedLine {
    std::vector<std::string> words;
    int computerPlayers;
    std::string level;
    std::string address;
    bool host;
    bool join;
};

class PlayOptionsTest : public testing::TestWithParam<AcceptedLine> {};

TEST_P(PlayOptionsTest, TakesWhatTheLineAsksFor) {
    std::vector<std::string> words = {"bell_play"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    PlayOptions options;
    ASSERT_TRUE(options.Parse(static_cast<int>(argv.size()), argv.data()));
    EXPECT_EQ(options.computerPlayers, GetParam().computerPlayers);
    EXPECT_EQ(options.level, GetParam().level);
    EXPECT_EQ(options.address, GetParam().address);
    EXPECT_EQ(options.host, GetParam().host);
    EXPECT_EQ(options.join, GetParam().join);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayOptionsTest,
    testing::Values(AcceptedLine{{}, -1, "normal", "", false, false},
                    AcceptedLine{{"--computer-players", "0"}, 0, "normal", "", false, false},
                    AcceptedLine{{"--computer-players", "3", "--level", "hard"}, 3, "hard", "", false, false},
                    AcceptedLine{{"--host", "--level", "easy"}, -1, "easy", "", true, false},
                    AcceptedLine{{"192.168.0.10"}, -1, "normal", "192.168.0.10", false, false},
                    AcceptedLine{{"--computer-players", "2", "10.0.0.1"}, 2, "normal", "10.0.0.1", false, false},
                    AcceptedLine{{"--join"}, -1, "normal", "", false, true},
                    AcceptedLine{{"--computer-players=1", "--level=easy", "--host"}, 1, "easy", "", true, false},
                    AcceptedLine{{"10.0.0.1", "--level", "hard"}, -1, "hard", "10.0.0.1", false, false}));

TEST(PlayOptionsHelp, IsNoTable) {
    for (const char* help : {"--help", "-h"}) {
        std::vector<std::string> words = {"bell_play", help};
        std::vector<char*> argv = {words[0].data(), words[1].data(), nullptr};
        PlayOptions options;
        ASSERT_TRUE(options.Parse(2, argv.data())) << help;
        EXPECT_TRUE(options.helpWanted) << help;
    }
}

struct RefusedLine {
    std::vector<std::string> words;
    const char* reason;  // the line before the usage
};

// The first word it cannot run with is named, in both spellings of a value.
TEST(PlayOptionsRefusal, NamesTheWordAndPrintsTheUsage) {
    const RefusedLine cases[] = {
        {{"--computer-players", "4"}, "에러 : 컴퓨터 플레이어는 0에서 3명까지입니다 - 4"},
        {{"--computer-players=01"}, "에러 : 컴퓨터 플레이어는 0에서 3명까지입니다 - 01"},
        {{"--computer-players"}, "에러 : 컴퓨터 플레이어는 0에서 3명까지입니다 - "},
        {{"--level=expert"}, "에러 : 수준은 easy, normal, hard 가운데 하나입니다 - expert"},
        {{"--level", "--host"}, "에러 : 수준은 easy, normal, hard 가운데 하나입니다 - --host"},
        {{"--speed", "3"}, "에러 : 알 수 없는 옵션입니다 - --speed"},
        {{"--hos"}, "에러 : 알 수 없는 옵션입니다 - --hos"},
        {{"--host=yes"}, "에러 : 알 수 없는 옵션입니다 - --host=yes"},
        {{"--"}, "에러 : 알 수 없는 옵션입니다 - --"},
        {{"-x"}, "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - -x"},
        {{"example.org"}, "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - example.org"},
        {{"10.0.0.1", "10.0.0.2"}, "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - 10.0.0.2"},
        {{"--host", "10.0.0.1"}, "에러 : 다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요 - 10.0.0.1"},
        {{"--join", "--host"}, "에러 : 다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요 - "},
    };
    for (const RefusedLine& test : cases) {
        std::vector<std::string> words = {"bell_play"};
        words.insert(words.end(), test.words.begin(), test.words.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        CapturedConsole console;
        PlayOptions options;
        EXPECT_FALSE(options.Parse(static_cast<int>(words.size()), argv.data())) << test.words[0];
        std::string printed = console.Text();
        EXPECT_EQ(printed.substr(0, printed.find('\n')), test.reason) << test.words[0];
        EXPECT_EQ(printed.substr(printed.find('\n') + 1, std::strlen("사용법 : bell_play ")), "사용법 : bell_play ")
            << test.words[0];
    }
}

}  // namespace
