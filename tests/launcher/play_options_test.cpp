// bell_play's command lines that it runs with, and what each one asks for;
// the refused ones are tried on the real program (tests/bot/play_smoke_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/play_options.h"

namespace {

// One command line without the program's name, and the options expected from it. A
// `computerPlayers` of -1 stands for a line that gave no number, which keeps it apart from an
// explicit 0.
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
    // The pointers are taken only when `words` is complete: adding a word later could move the
    // strings and leave them dangling.
    for (std::string& word : words) argv.push_back(word.data());
    PlayOptions options;
    // Ends the case here when the line is refused, since the fields would then say nothing.
    ASSERT_TRUE(options.Parse(static_cast<int>(argv.size()), argv.data()));
    EXPECT_EQ(options.computerPlayers, GetParam().computerPlayers);
    EXPECT_EQ(options.level, GetParam().level);
    EXPECT_EQ(options.address, GetParam().address);
    EXPECT_EQ(options.host, GetParam().host);
    EXPECT_EQ(options.join, GetParam().join);
}

// The empty line pins the defaults; in the other lines, whatever is not asked for must keep them.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlayOptionsTest,
    testing::Values(AcceptedLine{{}, -1, "normal", "", false, false},
                    AcceptedLine{{"--computer-players", "0"}, 0, "normal", "", false, false},
                    AcceptedLine{{"--computer-players", "3", "--level", "hard"}, 3, "hard", "", false, false},
                    AcceptedLine{{"--host", "--level", "easy"}, -1, "easy", "", true, false},
                    AcceptedLine{{"192.168.0.10"}, -1, "normal", "192.168.0.10", false, false},
                    AcceptedLine{{"--computer-players", "2", "10.0.0.1"}, 2, "normal", "10.0.0.1", false, false},
                    AcceptedLine{{"--join"}, -1, "normal", "", false, true}));

// Parse returns true for help just as for a line to play, so a caller has to look at `helpWanted`
// as well.
TEST(PlayOptionsHelp, IsNoTable) {
    std::vector<std::string> words = {"bell_play", "--help"};
    std::vector<char*> argv = {words[0].data(), words[1].data()};
    PlayOptions options;
    ASSERT_TRUE(options.Parse(2, argv.data()));
    EXPECT_TRUE(options.helpWanted);
}

}  // namespace
