// bell_play's command lines that it runs with, and what each one asks for;
// the refused ones in words here, and on the real program (play_smoke_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/play_options.h"
#include "tests/support/argument_vector.h"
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
    ArgumentVector argv("bell_play", GetParam().words);
    PlayOptions options;
    ASSERT_TRUE(options.Parse(argv.Count(), argv.Values())) << argv.Shown();
    EXPECT_EQ(options.computerPlayers, GetParam().computerPlayers);
    EXPECT_EQ(options.level, GetParam().level);
    EXPECT_EQ(options.address, GetParam().address);
    EXPECT_EQ(options.host, GetParam().host);
    EXPECT_EQ(options.join, GetParam().join);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayOptionsTest,
    testing::Values(AcceptedLine{{}, -1, "match", "", false, false},
                    AcceptedLine{{"--computer-players", "0"}, 0, "match", "", false, false},
                    AcceptedLine{{"--computer-players", "3", "--level", "hard"}, 3, "hard", "", false, false},
                    AcceptedLine{{"--host", "--level", "easy"}, -1, "easy", "", true, false},
                    AcceptedLine{{"192.168.0.10"}, -1, "match", "192.168.0.10", false, false},
                    AcceptedLine{{"--computer-players", "2", "10.0.0.1"}, 2, "match", "10.0.0.1", false, false},
                    AcceptedLine{{"--join"}, -1, "match", "", false, true},
                    AcceptedLine{{"--computer-players=1", "--level=easy", "--host"}, 1, "easy", "", true, false},
                    AcceptedLine{{"10.0.0.1", "--level", "hard"}, -1, "hard", "10.0.0.1", false, false}));

TEST(PlayOptionsHelp, IsNoTable) {
    for (const char* help : {"--help", "-h"}) {
        ArgumentVector argv("bell_play", {help});
        PlayOptions options;
        ASSERT_TRUE(options.Parse(argv.Count(), argv.Values())) << help;
        EXPECT_TRUE(options.helpWanted) << help;
    }
}

struct RefusedLine {
    std::vector<std::string> words;
    const char* reason;  // the line before the usage
};

// The first word it cannot run with is named in words: a value in either
// spelling, a missing one as empty, an option given a value it does not take,
// a single-dash word as an address, a table both opened and joined. The real
// program is refused more lines in play_smoke_test.cpp.
TEST(PlayOptionsRefusal, NamesTheWordAndPrintsTheUsage) {
    const RefusedLine cases[] = {
        {{"--computer-players=01"}, "에러 : 컴퓨터 플레이어는 0에서 3명까지입니다 - 01"},
        {{"--level"}, "에러 : 수준은 match, easy, normal, hard 가운데 하나입니다 - "},
        {{"--host=yes"}, "에러 : 알 수 없는 옵션입니다 - --host=yes"},
        {{"-x"}, "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - -x"},
        {{"--join", "--host"}, "에러 : 다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요 - "},
    };
    CapturedConsole usage;
    PlayOptions::PrintUsage();
    std::string usageText = usage.TakeOutput();
    for (const RefusedLine& test : cases) {
        ArgumentVector argv("bell_play", test.words);
        CapturedConsole console;
        PlayOptions options;
        EXPECT_FALSE(options.Parse(argv.Count(), argv.Values())) << argv.Shown();
        EXPECT_EQ(console.Text(), test.reason + std::string("\n") + usageText) << argv.Shown();
    }
}

}  // namespace
