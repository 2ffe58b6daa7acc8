// bell_server's command line: what each accepted line sets, and the usage
// (and exit) for anything else.
#include "server/server_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/argument_vector.h"
#include "tests/support/captured_console.h"

namespace {

// Feeds word lists to the server's option parser as a command line and checks the resulting
// fields, or the refusal and what it prints. Three tables drive it: whole accepted lines, the two
// numeric limits with their edges, and refused lines. Each case builds its own options object and
// its own console capture, so neither a value nor a printed line carries over to the next case.
// The argument vector is a named local because the parser reads its array during the call.
bool Parse(const std::vector<std::string>& words, ServerOptions& options) {
    ArgumentVector argv("bell_server", words);
    return options.Parse(argv.Count(), argv.Values());
}

// Loops over tables give no hint which row failed, so each check inside them streams this text.
std::string Shown(const std::vector<std::string>& words) { return ArgumentVector("", words).Shown(); }

// The rows fill this by position, so a new field needs its column in every row, and two swapped
// neighbours of the same type would still compile. Every row states all fields, which also catches
// an option that changes a setting other than its own.
struct AcceptedLine {
    std::vector<std::string> words;
    int port;
    double chatPerSecond;
    int turnSeconds;
    bool keepSeats;
    bool tellSeats;
    int computerPlayers;
    const char* level;
    bool shuffleCollected;
    bool help;
};

TEST(ServerOptions, TakesEachOptionInBothSpellings) {
    const double rate = FloodAllowance::DEFAULT_PER_SECOND;
    // The row with two ports shows that the last one wins, and that 1 is itself accepted, since a
    // refused word would fail the whole line. The last row shows that asking for help keeps the
    // options given before it.
    const AcceptedLine cases[] = {
        {{}, 4040, rate, 0, false, false, 0, "normal", false, false},
        {{"--port", "4041"}, 4041, rate, 0, false, false, 0, "normal", false, false},
        {{"--port=1", "--port=65535"}, 65535, rate, 0, false, false, 0, "normal", false, false},
        {{"--chat-rate", "2.5", "--turn-seconds", "10"}, 4040, 2.5, 10, false, false, 0, "normal", false, false},
        {{"--chat-rate=100000000", "--turn-seconds=3600"}, 4040, 1e8, 3600, false, false, 0, "normal", false, false},
        {{"--keep-seats", "--shuffle-collected"}, 4040, rate, 0, true, false, 0, "normal", true, false},
        {{"--tell-seats"}, 4040, rate, 0, false, true, 0, "normal", false, false},
        {{"--computer-players", "3", "--level", "hard"}, 4040, rate, 0, false, false, 3, "hard", false, false},
        {{"--computer-players=0", "--level=easy"}, 4040, rate, 0, false, false, 0, "easy", false, false},
        {{"--computer-players", "2", "--level", "match"}, 4040, rate, 0, false, false, 2, "match", false, false},
        {{"--help"}, 4040, rate, 0, false, false, 0, "normal", false, true},
        {{"--keep-seats", "-h"}, 4040, rate, 0, true, false, 0, "normal", false, true},
    };
    for (const AcceptedLine& test : cases) {
        CapturedConsole console;
        ServerOptions options;
        ASSERT_TRUE(Parse(test.words, options)) << Shown(test.words);
        EXPECT_EQ(options.port, test.port) << Shown(test.words);
        // Exact comparison works here because 2.5 and 1e8 have exact double values.
        EXPECT_EQ(options.chatPerSecond, test.chatPerSecond) << Shown(test.words);
        EXPECT_EQ(options.turnSeconds, test.turnSeconds) << Shown(test.words);
        EXPECT_EQ(options.keepSeats, test.keepSeats) << Shown(test.words);
        EXPECT_EQ(options.tellSeats, test.tellSeats) << Shown(test.words);
        EXPECT_EQ(options.computerPlayers, test.computerPlayers) << Shown(test.words);
        EXPECT_STREQ(options.level->name, test.level) << Shown(test.words);
        EXPECT_EQ(options.shuffleCollected, test.shuffleCollected) << Shown(test.words);
        EXPECT_EQ(options.help, test.help) << Shown(test.words);
        // This holds for the help rows too: parsing only sets the flag and leaves the printing to
        // the caller.
        EXPECT_EQ(console.Text(), "") << Shown(test.words);
    }
}

// The bare server keeps its backlog of four and lets one address take the
// whole waiting list; the hosting paths ask for more, and for less.
TEST(ServerOptions, TakesTheBacklogAndTheWaitingPerAddressWithinTheirRanges) {
    // The pointer to member lets one loop check either field, each row naming the one it sets.
    const struct NumberCase {
        std::vector<std::string> words;
        int ServerOptions::*field;
        int value;
    } cases[] = {
        {{}, &ServerOptions::backlog, ServerOptions::BARE_BACKLOG},
        {{"--backlog", "4096"}, &ServerOptions::backlog, 4096},
        {{"--backlog=1"}, &ServerOptions::backlog, 1},
        {{"--backlog", "65535"}, &ServerOptions::backlog, 65535},
        {{}, &ServerOptions::waitingPerAddress, WAITING_SEATS},
        {{"--waiting-per-address", "2"}, &ServerOptions::waitingPerAddress, 2},
        {{"--waiting-per-address=1"}, &ServerOptions::waitingPerAddress, 1},
        {{"--waiting-per-address", "4"}, &ServerOptions::waitingPerAddress, 4},
    };
    for (const NumberCase& number : cases) {
        CapturedConsole console;
        ServerOptions options;
        ASSERT_TRUE(Parse(number.words, options)) << Shown(number.words);
        EXPECT_EQ(options.*number.field, number.value) << Shown(number.words);
    }
    // 0 and 65536 lie just outside the backlog's accepted 1 to 65535, as 0 and 5 do for the
    // waiting limit's 1 to 4.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--backlog"}, {"--backlog", "0"}, {"--backlog=65536"}, {"--backlog", "-4"}, {"--backlog", "4x"},
             {"--waiting-per-address"}, {"--waiting-per-address", "0"}, {"--waiting-per-address=5"},
             {"--waiting-per-address", "2x"}}) {
        CapturedConsole usage;
        ServerOptions options;
        EXPECT_FALSE(Parse(words, options)) << Shown(words);
    }
}

// The bare server says nothing but its usage, whatever is wrong.
TEST(ServerOptions, RefusesAnythingElseWithTheUsageAlone) {
    // Some rows guard against lenient parsing: strtol would take " 4041" and "+4041", "--keep" is
    // no abbreviation of "--keep-seats", and "--help" does not excuse a bad word after it.
    const std::vector<std::vector<std::string>> refused = {
        {"--chat-rate"},         {"--chat-rate", "0"},       {"--chat-rate=x"},      {"--chat-rate", "--keep-seats"},
        {"--turn-seconds=3601"}, {"--turn-seconds", "-1"},   {"--computer-players", "4"},
        {"--level", "expert"},   {"--keep-seats=yes"},       {"--tell-seats=1"},     {"--keep"},
        {"--help", "--bogus"},
        {"--"},                  {"-"},                      {"-x"},                 {"4040"},
        {"--port"},              {"--port", "0"},            {"--port=65536"},       {"--port", "40x"},
        {"--port=-1"},           {"--port="},                {"--port", " 4041"},    {"--port", "+4041"},
    };
    CapturedConsole usage;
    ServerOptions::PrintUsage();
    std::string usageText = usage.TakeOutput();
    // Without this prefix check, an empty usage text would let a parser that refuses silently pass
    // every comparison below.
    ASSERT_EQ(usageText.rfind("사용법 : bell_server ", 0), 0u) << usageText;
    for (const std::vector<std::string>& words : refused) {
        CapturedConsole console;
        ServerOptions options;
        EXPECT_FALSE(Parse(words, options)) << Shown(words);
        // Equality, not a search, so an extra line naming the bad word would fail.
        EXPECT_EQ(console.Text(), usageText) << Shown(words);
    }
}

}  // namespace
