/*
 * Runs whole command lines through BotOptions::Parse and checks the fields it fills in, its result
 * and what it prints. The tests are tables of rows: each row goes through ParseArguments into a
 * fresh BotOptions, so nothing carries over from one row to the next. An accepted line must leave
 * the console silent, while a refused one must print a single reason followed by the usage text.
 */
#include "bot/bot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/argument_vector.h"
#include "tests/support/captured_console.h"

namespace {

// Puts the program name in front, so the rows list only what a user types. The argument vector is
// gone when this returns, before the tests read the options, so no option may point into it.
bool ParseArguments(const std::vector<std::string>& arguments, BotOptions& options) {
    ArgumentVector argv("bell_bot", arguments);
    return options.Parse(argv.Count(), argv.Values());
}

// Compared byte for byte after each refusal, so a change to the printed usage, even in its column
// spacing, has to be made here too.
const char USAGE[] =
    "사용법 : bell_bot [--name 이름] [--level match|easy|normal|hard]\n"
    "                 [--reaction 밀리초] [--speed 배속] [--fast] [--verbose]\n"
    "                 [주소[:포트]]\n";

struct Accepted {
    std::vector<std::string> arguments;
    // The address as Shown() gives it back: a port of 4040 is left out, while 4041 stays.
    const char* address;
    // Null stands for the longest name allowed, BOT_MAX_NAME_BYTES times 'n', which the loop
    // builds because a row holds only a pointer.
    const char* name;  // CP949
    int reaction;
    bool fast;
    bool verbose;
    // Asking for help does not end the parsing: in "--fast -h" plus an address, the address still
    // counts. Right after --name, "-h" is the name and this stays false.
    bool help;
};

TEST(BotOptions, TakesWhatAUserTypes) {
    // The command line comes in the locale's UTF-8; the name goes out as CP949.
    Accepted cases[] = {
        {{}, "127.0.0.1", "컴퓨터", BOT_DEFAULT_REACTION_MS, false, false, false},
        {{"--name", u8"철수", "10.0.0.7"}, "10.0.0.7", "철수", BOT_DEFAULT_REACTION_MS, false, false, false},
        {{u8"--name=영희", "--reaction", "800"}, "127.0.0.1", "영희", 800, false, false, false},
        {{"--reaction=0", "--fast", "--verbose"}, "127.0.0.1", "컴퓨터", 0, true, true, false},
        {{"192.168.1.20:4041", "--fast"}, "192.168.1.20:4041", "컴퓨터", BOT_DEFAULT_REACTION_MS, true, false, false},
        {{"--help"}, "127.0.0.1", "컴퓨터", BOT_DEFAULT_REACTION_MS, false, false, true},
        {{"--fast", "-h", "10.0.0.9:4040"}, "10.0.0.9", "컴퓨터", BOT_DEFAULT_REACTION_MS, true, false, true},
        {{"--name", "-h"}, "127.0.0.1", "-h", BOT_DEFAULT_REACTION_MS, false, false, false},
        {{"--name=a=b", "--reaction", "+15"}, "127.0.0.1", "a=b", 15, false, false, false},
        {{"-h"}, "127.0.0.1", "컴퓨터", BOT_DEFAULT_REACTION_MS, false, false, true},
        {{"localhost"}, "localhost", "컴퓨터", BOT_DEFAULT_REACTION_MS, false, false, false},
        {{"club-table.lan:65535"}, "club-table.lan:65535", "컴퓨터", BOT_DEFAULT_REACTION_MS, false, false, false},
        {{"--name", std::string(BOT_MAX_NAME_BYTES, 'n')}, "127.0.0.1", nullptr, BOT_DEFAULT_REACTION_MS, false, false, false},
    };
    for (const Accepted& entry : cases) {
        CapturedConsole captured;
        BotOptions options;
        std::string shown = entry.arguments.empty() ? "(none)" : entry.arguments[0];
        ASSERT_TRUE(ParseArguments(entry.arguments, options)) << shown;
        EXPECT_EQ(options.table.Shown(), entry.address) << shown;
        EXPECT_EQ(options.name, entry.name != nullptr ? entry.name : std::string(BOT_MAX_NAME_BYTES, 'n')) << shown;
        EXPECT_EQ(options.reactionMilliseconds, entry.reaction) << shown;
        EXPECT_EQ(options.fast, entry.fast) << shown;
        EXPECT_EQ(options.verbose, entry.verbose) << shown;
        EXPECT_EQ(options.helpWanted, entry.help) << shown;
        EXPECT_EQ(captured.Text(), "") << shown;
    }
}

struct Levelled {
    std::vector<std::string> arguments;
    const char* level;
    // A given reaction wins wherever it stands: 700 before "--level easy" stays 700. Zero counts
    // as given too, so "hard" with 0 is 0 and not the level's median.
    int reaction;
    int speed;
};

TEST(BotOptions, TakesALevelWhoseMedianReactionAGivenReactionOverrides) {
    Levelled cases[] = {
        {{}, "normal", BOT_DEFAULT_REACTION_MS, 1},
        {{"--level", "easy"}, "easy", FindBotLevel("easy")->medianReactionMilliseconds, 1},
        {{"--level=hard", "--speed", "20"}, "hard", FindBotLevel("hard")->medianReactionMilliseconds, 20},
        {{"--reaction", "700", "--level", "easy"}, "easy", 700, 1},
        {{"--level", "hard", "--reaction=0", "--speed=100"}, "hard", 0, 100},
        {{"--level", "match"}, "match", BOT_DEFAULT_REACTION_MS, 1},
        {{"--level=match", "--reaction", "1300"}, "match", 1300, 1},
    };
    for (const Levelled& entry : cases) {
        BotOptions options;
        std::string shown = entry.arguments.empty() ? "(none)" : entry.arguments[0];
        // Stops the test on a refusal, before the level pointer is followed below.
        ASSERT_TRUE(ParseArguments(entry.arguments, options)) << shown;
        EXPECT_STREQ(options.level->name, entry.level) << shown;
        EXPECT_EQ(options.reactionMilliseconds, entry.reaction) << shown;
        EXPECT_EQ(options.speed, entry.speed) << shown;
    }
    // Were these medians equal to the default, the rows above would pass even if --level left the
    // reaction alone.
    EXPECT_LT(FindBotLevel("hard")->medianReactionMilliseconds, BOT_DEFAULT_REACTION_MS);
    EXPECT_GT(FindBotLevel("easy")->medianReactionMilliseconds, BOT_DEFAULT_REACTION_MS);
}

struct Refused {
    std::vector<std::string> arguments;
    // Ends in the offending argument or value, except for the name errors, which don't repeat the
    // name. The 239 in one of them is written out, so it must change along with
    // BOT_MAX_NAME_BYTES.
    const char* reason;  // CP949, the first line printed
};

TEST(BotOptions, RefusesABadCommandLineWithItsReasonAndTheUsage) {
    Refused cases[] = {
        {{"--bogus"}, "에러 : 알 수 없는 옵션입니다 - --bogus\n"},
        {{"-x"}, "에러 : 알 수 없는 옵션입니다 - -x\n"},
        {{"--"}, "에러 : 알 수 없는 옵션입니다 - --\n"},
        {{"--na", "x"}, "에러 : 알 수 없는 옵션입니다 - --na\n"},
        {{"--name"}, "에러 : 옵션에 값이 없습니다 - --name\n"},
        {{"--reaction"}, "에러 : 옵션에 값이 없습니다 - --reaction\n"},
        {{"--name", ""}, "에러 : 이름이 비어 있습니다\n"},
        {{"--name="}, "에러 : 이름이 비어 있습니다\n"},
        {{"--name", std::string(BOT_MAX_NAME_BYTES + 1, 'n')}, "에러 : 이름이 239바이트보다 깁니다\n"},
        {{"--name", u8"웃는얼굴\U0001F600"}, "에러 : 이름을 CP949로 나타낼 수 없습니다\n"},
        {{"--reaction", "fast"}, "에러 : 반응 시간은 0에서 60000 사이의 밀리초입니다 - fast\n"},
        {{"--reaction", "-5"}, "에러 : 반응 시간은 0에서 60000 사이의 밀리초입니다 - -5\n"},
        {{"--reaction", "60001"}, "에러 : 반응 시간은 0에서 60000 사이의 밀리초입니다 - 60001\n"},
        {{"--reaction", "12ms"}, "에러 : 반응 시간은 0에서 60000 사이의 밀리초입니다 - 12ms\n"},
        {{"--level"}, "에러 : 옵션에 값이 없습니다 - --level\n"},
        {{"--level", "expert"}, "에러 : 수준은 match, easy, normal, hard 가운데 하나입니다 - expert\n"},
        {{"--speed", "0"}, "에러 : 배속은 1에서 100 사이입니다 - 0\n"},
        {{"--speed", "101"}, "에러 : 배속은 1에서 100 사이입니다 - 101\n"},
        {{"--speed=fast"}, "에러 : 배속은 1에서 100 사이입니다 - fast\n"},
        {{"--fast=yes"}, "에러 : 값을 받지 않는 옵션입니다 - --fast=yes\n"},
        {{"--bogus=1"}, "에러 : 값을 받지 않는 옵션입니다 - --bogus=1\n"},
        {{""}, "에러 : 주소가 비어 있습니다 - \n"},
        {{"1.2.3"}, "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - 1.2.3\n"},
        {{"localhost:"}, "에러 : ':' 뒤에 포트 번호가 없습니다 - localhost:\n"},
        {{"localhost:0"}, "에러 : 포트는 1에서 65535 사이의 수입니다 - localhost:0\n"},
        {{"::1"}, "에러 : IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요 - ::1\n"},
        {{"127.0.0.1", "10.0.0.1"}, "에러 : 주소는 하나만 줄 수 있습니다 - 10.0.0.1\n"},
    };
    for (const Refused& entry : cases) {
        CapturedConsole captured;
        BotOptions options;
        // Every row needs at least one argument, since the label is taken without a check. A
        // failure here lets the later rows run.
        EXPECT_FALSE(ParseArguments(entry.arguments, options)) << entry.arguments[0];
        EXPECT_EQ(captured.Text(), std::string(entry.reason) + USAGE) << entry.arguments[0];
    }
}

}  // namespace
