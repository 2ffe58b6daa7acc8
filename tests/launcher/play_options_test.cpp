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
    std::string table;  // where to sit, as shown
    bool elsewhere;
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
    EXPECT_EQ(options.table.Shown(), GetParam().table);
    EXPECT_EQ(options.elsewhere, GetParam().elsewhere);
    EXPECT_EQ(options.host, GetParam().host);
    EXPECT_EQ(options.join, GetParam().join);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayOptionsTest,
    testing::Values(AcceptedLine{{}, -1, "match", "127.0.0.1", false, false, false},
                    AcceptedLine{{"--computer-players", "0"}, 0, "match", "127.0.0.1", false, false, false},
                    AcceptedLine{{"--computer-players", "3", "--level", "hard"}, 3, "hard", "127.0.0.1", false, false, false},
                    AcceptedLine{{"--host", "--level", "easy"}, -1, "easy", "127.0.0.1", false, true, false},
                    AcceptedLine{{"192.168.0.10"}, -1, "match", "192.168.0.10", true, false, false},
                    AcceptedLine{{"--computer-players", "2", "10.0.0.1"}, 2, "match", "10.0.0.1", true, false, false},
                    AcceptedLine{{"--join"}, -1, "match", "127.0.0.1", false, false, true},
                    AcceptedLine{{"--computer-players=1", "--level=easy", "--host"}, 1, "easy", "127.0.0.1", false, true, false},
                    AcceptedLine{{"10.0.0.1", "--level", "hard"}, -1, "hard", "10.0.0.1", true, false, false},
                    // Another table on this machine, and one elsewhere on a port of its own.
                    AcceptedLine{{"--host", "--port", "4041"}, -1, "match", "127.0.0.1:4041", false, true, false},
                    AcceptedLine{{"--port=4042"}, -1, "match", "127.0.0.1:4042", false, false, false},
                    AcceptedLine{{"--port", "4040", "--host"}, -1, "match", "127.0.0.1", false, true, false},
                    AcceptedLine{{"10.0.0.1:4041"}, -1, "match", "10.0.0.1:4041", true, false, false},
                    AcceptedLine{{"club-pc:4045", "--computer-players", "1"}, 1, "match", "club-pc:4045", true, false, false},
                    AcceptedLine{{"localhost"}, -1, "match", "localhost", true, false, false}));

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
        {{"-x"}, "에러 : 주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다 - -x"},
        {{"10.1"}, "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - 10.1"},
        {{"10.0.0.1", "10.0.0.2"}, "에러 : 주소는 하나만 줄 수 있습니다 - 10.0.0.2"},
        {{"10.0.0.1:"}, "에러 : ':' 뒤에 포트 번호가 없습니다 - 10.0.0.1:"},
        {{"10.0.0.1:70000"}, "에러 : 포트는 1에서 65535 사이의 수입니다 - 10.0.0.1:70000"},
        {{"[::1]:4041"}, "에러 : IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요 - [::1]:4041"},
        {{"--port", "0"}, "에러 : 포트는 1에서 65535 사이의 수입니다 - 0"},
        {{"--port"}, "에러 : 포트는 1에서 65535 사이의 수입니다 - "},
        {{"--port=65536", "--host"}, "에러 : 포트는 1에서 65535 사이의 수입니다 - 65536"},
        {{"--join", "--host"}, "에러 : 다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요 - "},
        {{"10.0.0.1:4041", "--host"}, "에러 : 다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요 - 10.0.0.1:4041"},
        // A joined table's port goes with its address; --port is for a table opened here.
        {{"--port", "4041", "10.0.0.1"},
         "에러 : --port 는 이 컴퓨터에 여는 탁자의 포트입니다. 다른 곳의 탁자는 주소:포트 로 주세요 - 10.0.0.1"},
        {{"--join", "--port=4041"},
         "에러 : --port 는 이 컴퓨터에 여는 탁자의 포트입니다. 다른 곳의 탁자는 주소:포트 로 주세요 - "},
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
