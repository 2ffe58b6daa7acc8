/*
 * Checks the table drawn from a state snapshot as plain text, byte for byte. Helpers fill a
 * snapshot, draw it on a console of its own and split the result at its three rules into the 15
 * rows of cards and the two lines of scores, which can then be compared apart. Lengths are counted
 * in bytes, and box-drawing and Korean characters take two each, which makes a card row 20 bytes
 * and four of them 80.
 */
#include "client/table_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "tests/support/captured_console.h"

namespace {

const std::string RULE(79, '=');
const std::string TOP = "┌────────┐";
const std::string SIDE = "│                │";
const std::string BOTTOM = "└────────┘";

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

struct Drawing {
    std::string picture;
    std::string scores;
};

// Checks the frame of a drawing (three rules around picture and scores) and
// returns the parts between them.
Drawing SplitDrawing(const std::string& output) {
    // A rule with its line feed has 80 bytes, so the picture starts at 80, the second rule at 80 +
    // 1200 = 1280 and the scores at 1360. The last rule has \r\n in front and takes 82 bytes, so
    // the shortest drawing has 1442.
    Drawing drawing;
    const std::string firstRule = RULE + "\n";
    const std::string lastRule = "\r\n" + RULE + "\n";
    EXPECT_EQ(output.substr(0, firstRule.size()), firstRule);
    EXPECT_GE(output.size(), firstRule.size() + 15 * 80 + firstRule.size() + lastRule.size());
    // The expectation above does not stop the function, and the offsets below would run past the
    // end of a shorter string.
    if (output.size() < firstRule.size() + 15 * 80 + firstRule.size() + lastRule.size()) return drawing;
    drawing.picture = output.substr(firstRule.size(), 15 * 80);
    EXPECT_EQ(output.substr(firstRule.size() + 15 * 80, firstRule.size()), firstRule);
    size_t scoresStart = firstRule.size() * 2 + 15 * 80;
    EXPECT_EQ(output.substr(output.size() - lastRule.size()), lastRule);
    drawing.scores = output.substr(scoresStart, output.size() - lastRule.size() - scoresStart);
    return drawing;
}

std::string Draw(const GameMessage& snapshot) {
    CapturedConsole console;
    ShowTable(snapshot);
    return console.TakeOutput();
}

std::string Entry(const std::string& name, int wins, int losses, int hand) {
    return "[" + name + " : " + std::to_string(wins) + "승" + std::to_string(losses) + "패] " + std::to_string(hand) +
           "장";
}

// Copies no terminator, so a name as long as the field leaves none; a shorter one ends at the zero
// bytes of a fresh message.
void SetPlayer(PlayerSnapshot& player, const std::string& name, int wins, int losses, int hand) {
    std::memcpy(player.name, name.data(), std::min(name.size(), sizeof(player.name)));
    player.wins = wins;
    player.losses = losses;
    player.handCount = hand;
}

TEST(ShowTable, AllZeroSnapshotIsFourEmptyFramesAndEmptyScores) {
    GameMessage snapshot = MakeMessage(MSG_STATE);
    std::string empty = Entry("", 0, 0, 0);
    // An empty entry has 15 bytes, and 15 + 26 = 41 is where the second entry of a line begins.
    std::string expected = RULE + "\n" + Repeat(TOP, 4) + Repeat(Repeat(SIDE, 4), 13) + Repeat(BOTTOM, 4) + RULE +
                           "\n" + empty + std::string(26, ' ') + empty + "\n" + empty + std::string(26, ' ') + empty +
                           "\r\n" + RULE + "\n";
    EXPECT_EQ(Draw(snapshot), expected);
}

TEST(ShowTable, PictureRowsCarryNoLineBreaksAndShowEachSlotsTopCard) {
    GameMessage snapshot = MakeMessage(MSG_STATE);
    snapshot.players[1].topFruit = 2;
    snapshot.players[1].topCount = 1;
    Drawing drawing = SplitDrawing(Draw(snapshot));
    EXPECT_EQ(drawing.picture.find('\n'), std::string::npos);
    // Row 5 of slot 1 holds the stem of the centred fruit.
    EXPECT_EQ(drawing.picture.substr(5 * 80 + 20, 20), "│       ∨       │");
    EXPECT_EQ(drawing.picture.substr(5 * 80, 20), SIDE);
}

struct ScoreCase {
    std::string name;
    int wins;
    int losses;
    int hand;
    size_t spaces;  // behind the first entry of a line
};

void PrintTo(const ScoreCase& c, std::ostream* out) {
    *out << c.name.size() << "-byte name " << c.wins << "/" << c.losses << "/" << c.hand;
}

class ScoreSpacing : public ::testing::TestWithParam<ScoreCase> {};

// With one-digit numbers an entry is its name plus 15 bytes, so 25 bytes of name leave one space
// to 41 and 26 leave none. Further digits count as well: bob with 999, 999 and 56 has 3 + 15 + 5 =
// 23 bytes and gets 18 spaces.
TEST_P(ScoreSpacing, FirstEntryOfEachLineIsPaddedToColumn41) {
    const ScoreCase& c = GetParam();
    GameMessage snapshot = MakeMessage(MSG_STATE);
    SetPlayer(snapshot.players[0], c.name, c.wins, c.losses, c.hand);
    SetPlayer(snapshot.players[1], "B", 1, 2, 3);
    SetPlayer(snapshot.players[2], c.name, c.wins, c.losses, c.hand);
    SetPlayer(snapshot.players[3], "D", 4, 5, 6);
    std::string first = Entry(c.name, c.wins, c.losses, c.hand) + std::string(c.spaces, ' ');
    EXPECT_EQ(SplitDrawing(Draw(snapshot)).scores,
              first + Entry("B", 1, 2, 3) + "\n" + first + Entry("D", 4, 5, 6));
    // Without spaces the entry may be longer than 41, as the 55 bytes of the 40-byte name are: it
    // is neither cut nor parted from the next.
    if (c.spaces > 0) {
        EXPECT_EQ(first.size(), 41u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NamesAndNumbers, ScoreSpacing,
    ::testing::Values(ScoreCase{std::string(25, 'n'), 1, 2, 3, 1},
                      ScoreCase{std::string(26, 'n'), 1, 2, 3, 0},
                      ScoreCase{std::string(40, 'n'), 1, 2, 3, 0},
                      ScoreCase{std::string(25, 'n'), 10, 2, 3, 0},
                      ScoreCase{"가나다라마바사아자차카타", 10, 0, 0, 1},  // 24 bytes
                      ScoreCase{"", 0, 0, 0, 26},
                      ScoreCase{"bob", 9, 9, 9, 23},
                      ScoreCase{"bob", 10, 0, 0, 22},
                      ScoreCase{"bob", 100, 0, 0, 21},
                      ScoreCase{"bob", 0, 99, 0, 22},
                      ScoreCase{"bob", 0, 100, 0, 21},
                      ScoreCase{"bob", 0, 0, 10, 22},
                      ScoreCase{"bob", 0, 0, 56, 22},
                      ScoreCase{"bob", 999, 999, 56, 18}));

TEST(ShowTable, NamesShowControlBytesAsQuestionMarksAndStopAtTheirField) {
    GameMessage snapshot = MakeMessage(MSG_STATE);
    SetPlayer(snapshot.players[0], "a\033[2Jb", 0, 0, 0);
    // All 256 bytes are filled, so printing has to stop by the size of the field.
    std::memset(snapshot.players[1].name, 'x', sizeof(snapshot.players[1].name));  // no terminator
    snapshot.players[1].wins = 7;
    std::string scores = SplitDrawing(Draw(snapshot)).scores;
    // The replaced name still has 6 bytes, which gives 6 + 15 + 20 = 41.
    std::string expectedFirstLine =
        Entry("a?[2Jb", 0, 0, 0) + std::string(20, ' ') + "[" + std::string(256, 'x') + " : 7승0패] 0장\n";
    EXPECT_EQ(scores.substr(0, expectedFirstLine.size()), expectedFirstLine);
}

}  // namespace
