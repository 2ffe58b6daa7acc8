// What a real pseudo-terminal receives: ANSI colours, a fill column behind
// every two-byte character the terminal shows one column wide, and the
// 80-column console the table picture is drawn for.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "tests/platform/console_capture.h"
#include "tests/platform/terminal_screen.h"

namespace {

std::string OnTerminal(const std::string& cp949) {
    ConsoleCapture capture(CaptureTarget::TERMINAL, "UTF-8");
    capture.Output().Write(cp949.data(), cp949.size());
    return capture.Finish();
}

struct FillCase {
    const char* cp949;
    const Utf8Char* shown;
};

// Each two-byte character has to take two columns. ┌ and ─ reach to the right and are filled with
// ─, while ┐ gets a space: "┌─┐" becomes ┌─, ── and ┐ with a space, 6 columns. Characters that are
// already two columns wide, such as 땡 or ＼, get nothing.
const FillCase FILLS[] = {
    {"┌─┐", u8"┌───┐ "},
    {"└─┘", u8"└───┘ "},
    {"├┬┤", u8"├─┬─┤ "},
    {"│a│", u8"│ a│ "},
    {"♡", u8"♡ "},
    {"∨", u8"∨ "},
    {"땡똠", u8"땡똠"},
    {"＼／￣＿", u8"＼／￣＿"},
    {"\xC9\xA1", u8"? "},  // an unassigned code still takes its two columns
    {"\x80" "a", u8"?a"},
    {"a\x01" "b", u8"a\x01" "b"},  // own control bytes pass, taking no column
};

TEST(ConsoleTerminal, NarrowTwoByteCharactersGetAFillColumn) {
    for (const FillCase& test : FILLS) EXPECT_EQ(OnTerminal(test.cp949), Utf8(test.shown)) << Utf8(test.shown);
}

// Two-byte characters go out as they are here. Only the unassigned code gets a space, because its
// "?" is one byte in place of two.
TEST(ConsoleTerminal, NonUtf8TerminalGetsNoFill) {
    ConsoleCapture capture(CaptureTarget::TERMINAL, "EUC-KR");
    capture.Output().Write("┌─┐♡\xC9\xA1");
    EXPECT_EQ(capture.Finish(), "\xA6\xA3\xA6\xA1\xA6\xA4\xA2\xBD? ");
}

struct ColourCase {
    int attribute;
    const char* sequence;
};

// The low four bits are the text colour, the next four the background. Blue and red swap places
// against ANSI: 1 gives 34 and 4 gives 31, and adding 8 moves to the bright 90s. 0x1E is 14 on 1,
// so 93 and 44; in 0x87 the text colour is the normal 7 and only the background 100 is sent.
const ColourCase COLOURS[] = {
    {2, "\033[0;32m"},  {10, "\033[0;92m"}, {12, "\033[0;91m"},    {13, "\033[0;95m"},
    {14, "\033[0;93m"}, {0, "\033[0;30m"},  {1, "\033[0;34m"},     {4, "\033[0;31m"},
    {8, "\033[0;90m"},  {15, "\033[0;97m"}, {0x1E, "\033[0;93;44m"}, {0x87, "\033[0;100m"},
};

TEST(ConsoleTerminal, AttributesBecomeAnsiColours) {
    for (const ColourCase& test : COLOURS) {
        ConsoleCapture capture(CaptureTarget::TERMINAL, "UTF-8");
        capture.Output().SetAttribute(test.attribute);
        capture.Output().Write("│");
        capture.Output().SetAttribute(7);
        EXPECT_EQ(capture.Finish(), test.sequence + Utf8(u8"│ ") + "\033[0m") << test.attribute;
    }
}

// Attribute 13 is set four times but sent once, even though the first change falls before a lone
// lead byte and the second between the halves of ∨. The three spaces after ∨ are its fill column
// and the two written ones.
TEST(ConsoleTerminal, UnchangedAttributeSendsNothing) {
    ConsoleCapture capture(CaptureTarget::TERMINAL, "UTF-8");
    Console& console = capture.Output();
    console.SetAttribute(7);  // the terminal starts in its normal colour
    console.Write("a");
    for (const char* byte : {"\xA1", "\xFD", " ", " "}) {  // as a picture's inner run is written
        console.SetAttribute(13);
        console.Write(byte, 1);
    }
    console.SetAttribute(7);
    EXPECT_EQ(capture.Finish(), "a\033[0;95m" + Utf8(u8"∨   ") + "\033[0m");
}

TEST(ConsoleTerminal, PeerControlBytesBecomeQuestionMarks) {
    ConsoleCapture capture(CaptureTarget::TERMINAL, "UTF-8");
    capture.Output().WritePeer("a\x1B[2Jb\x07", 16);
    EXPECT_EQ(capture.Finish(), "a?[2Jb?");
}

// The screen rows a terminal `width` columns wide shows for `cp949`.
std::vector<std::string> ScreenRows(int width, const std::string& cp949) {
    TerminalScreen screen(width);
    screen.Feed(OnTerminal(cp949));
    return screen.Rows();
}

// The parameter is the terminal's width. At 132 columns the terminal does not wrap at 80 by
// itself, so the console must; at 80 the two must not add up to a blank row.
class ConsoleWrap : public testing::TestWithParam<int> {};

// As the table picture writes them on a terminal: each row ends its line.
TEST_P(ConsoleWrap, CardPictureRowsEachFillOneScreenRow) {
    const int CARDS = 4;
    std::string picture = Repeat("┌────────┐", CARDS) + "\n";
    const char* inner[] = {"  ∨      ∨    ", "  /￣＼   /￣＼ ", " │ ＼│ │ ＼│", "                "};
    for (int row = 1; row <= 13; ++row) picture += Repeat(std::string("│") + inner[row % 4] + "│", CARDS) + "\n";
    picture += Repeat("└────────┘", CARDS);
    TerminalScreen screen(GetParam());
    screen.Feed(OnTerminal(picture + "\n"));

    const std::string shownInner[] = {Utf8(u8"  ∨       ∨     "), Utf8(u8"  /￣＼   /￣＼ "),
                                      Utf8(u8" │  ＼│  │  ＼│ "), std::string(16, ' ')};
    std::vector<std::string> expected = {Repeat(Utf8(u8"┌─────────────────┐ "), CARDS)};
    for (int row = 1; row <= 13; ++row)
        expected.push_back(Repeat(Utf8(u8"│ ") + shownInner[row % 4] + Utf8(u8"│ "), CARDS));
    expected.push_back(Repeat(Utf8(u8"└─────────────────┘ "), CARDS));
    EXPECT_EQ(screen.Rows(), expected);
    EXPECT_EQ(screen.RowColumns(), std::vector<int>(15, 80));
}

TEST_P(ConsoleWrap, FullLineThenLineFeedMakesNoBlankLine) {
    EXPECT_EQ(ScreenRows(GetParam(), std::string(80, 'a') + "\nb"),
              (std::vector<std::string>{std::string(80, 'a'), "b"}));
}

// 100 strokes are 200 columns with their fills: two rows of 80 and one of 40.
TEST_P(ConsoleWrap, LongLineBreaksAfterEveryEightyColumns) {
    std::string line = Repeat(Utf8(u8"─"), 80);
    EXPECT_EQ(ScreenRows(GetParam(), Repeat("─", 100)),
              (std::vector<std::string>{line, line, Repeat(Utf8(u8"─"), 40)}));
}

// 가 would take columns 80 and 81, so it moves to the next row whole and column 80 stays empty.
TEST_P(ConsoleWrap, TwoColumnCharacterNeverStraddlesColumnEighty) {
    EXPECT_EQ(ScreenRows(GetParam(), std::string(79, 'a') + "가b"),
              (std::vector<std::string>{std::string(79, 'a'), Utf8(u8"가b")}));
}

// Without the new start the count would reach 60 + 70 = 130 and break the row within the "b"s.
TEST_P(ConsoleWrap, CarriageReturnStartsTheCountAgain) {
    EXPECT_EQ(ScreenRows(GetParam(), std::string(60, 'a') + "\r" + std::string(70, 'b') + "\n" + std::string(50, 'c')),
              (std::vector<std::string>{std::string(70, 'b'), std::string(50, 'c')}));
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, ConsoleWrap, testing::Values(80, 132));

struct WordBreakCase {
    const char* what;
    std::vector<std::string> writes;  // CP949, one Write each
    std::vector<std::string> rows;    // UTF-8, as an 80-column terminal shows them
};

// Lines break at the space before the word that would cross column 80.
TEST(ConsoleTerminal, LinesBreakBetweenWords) {
    const std::string sixtyEight = std::string(68, 'a') + " ";
    const WordBreakCase cases[] = {
        {"a Korean word moves whole", {sixtyEight + "돌아올 뒤집습니다"},
         {sixtyEight + Utf8(u8"돌아올 "), Utf8(u8"뒤집습니다")}},
        {"a word across writes is one word", {sixtyEight + "돌아올 ", "지영", "님이"},
         {sixtyEight + Utf8(u8"돌아올 "), Utf8(u8"지영님이")}},
        {"a space at the edge is the break", {std::string(80, 'a') + " b"}, {std::string(80, 'a'), "b"}},
        {"a word longer than a line starts one and is cut at its edge", {"ab " + std::string(90, 'c')},
         {"ab ", std::string(80, 'c'), std::string(10, 'c')}},
        {"an indented line goes on under its second column",
         {"  --level L   " + std::string(60, 'x') + " " + std::string(10, 'y')},
         {"  --level L   " + std::string(60, 'x') + " ", std::string(14, ' ') + std::string(10, 'y')}},
        {"a line that starts at the edge goes on there", {"usage : x  " + std::string(60, 'y') + " zzzzzzzzzz"},
         {"usage : x  " + std::string(60, 'y') + " ", "zzzzzzzzzz"}},
    };
    for (const WordBreakCase& test : cases) {
        ConsoleCapture capture(CaptureTarget::TERMINAL, "UTF-8");
        for (const std::string& write : test.writes) capture.Output().Write(write.data(), write.size());
        TerminalScreen screen(80);
        screen.Feed(capture.Finish());
        EXPECT_EQ(screen.Rows(), test.rows) << test.what;
    }
}

TEST(ConsoleTerminal, WrapCountsOnlyWhatTheTerminalShows) {
    ConsoleCapture capture(CaptureTarget::TERMINAL, "UTF-8");
    Console& console = capture.Output();
    for (int i = 0; i < 40; ++i) {
        console.SetAttribute(i % 2 == 0 ? 12 : 7);
        console.Write("가");
    }
    console.Write("b");
    std::string output = capture.Finish();
    std::string lastWord = "\r\n" + Utf8(u8"가") + "b";  // "가b" is one word, past column 80
    EXPECT_EQ(output.substr(output.size() - lastWord.size()), lastWord);
}

// Everything the terminal has sent back, until it ends with `end` or a
// generous wait passes.
std::string ReadUntil(int master, const std::string& end) {
    std::string received;
    pollfd ready{master, POLLIN, 0};
    // The length is compared first, because the subtraction behind it would wrap around for a
    // shorter string.
    while (received.size() < end.size() || received.compare(received.size() - end.size(), end.size(), end) != 0) {
        // The wait of 5 seconds is for each piece, not for the whole. After it the text so far is
        // returned, so a failed comparison shows what did arrive.
        if (poll(&ready, 1, 5000) != 1) break;
        char chunk[1024];
        ssize_t got = read(master, chunk, sizeof(chunk));
        if (got <= 0) break;
        received.append(chunk, static_cast<size_t>(got));
    }
    return received;
}

// The prompt leaves the count at column 7. Only if the typed line end sets it back to zero do the
// 75 letters fit; counted on from 7 they would reach 82 and be broken.
TEST(ConsoleTerminal, TypedLineEndPutsTheCountBackAtColumnZero) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    {
        Console console(slave, slave, ConsoleOptions{true, "UTF-8"});
        console.Write("이름 : ");
        // The prompt has no line end, and it must be out before the typed text is echoed behind
        // it.
        console.Flush();
        ASSERT_EQ(write(master, "kim\n", 4), 4);  // the terminal echoes it, line end included
        char name[16];
        ASSERT_TRUE(console.ReadLine(name, sizeof(name)));
        EXPECT_STREQ(name, "kim");
        console.WriteLine(std::string(75, 'a').c_str());
    }
    std::string line = std::string(75, 'a') + "\r\n";
    EXPECT_EQ(ReadUntil(master, line), Utf8(u8"이름 : ") + "kim\r\n" + line);
    // Closed only after the reading, so that the master side does not report an error while the
    // test still waits for text.
    close(slave);
    close(master);
}

// Restores the environment variable and LC_CTYPE a test changes.
class LocaleGuard {
public:
    // The value is copied, since setenv may invalidate the pointer getenv returned. `hadValue`
    // tells an unset variable from an empty one, so the destructor can unset it again.
    LocaleGuard() : saved(std::getenv("LC_ALL") ? std::getenv("LC_ALL") : ""), hadValue(std::getenv("LC_ALL")) {}
    ~LocaleGuard() {
        if (hadValue) setenv("LC_ALL", saved.c_str(), 1);
        else unsetenv("LC_ALL");
        // "C" is the locale a program starts with, whatever LC_CTYPE was when the guard was made.
        setlocale(LC_CTYPE, "C");
    }

private:
    std::string saved;
    bool hadValue;
};

TEST(ConsoleOptions, LocaleWithoutCharsetMeansUtf8) {
    LocaleGuard guard;
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        // This call has to come first: the codeset checked below is the one it leaves set for the
        // process.
        EXPECT_EQ(Console::DetectOptions(-1).charset, "UTF-8") << locale;
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8") << locale;  // so that wcwidth() knows the widths
    }
}

TEST(ConsoleOptions, TerminalFlagTellsAPseudoTerminalFromAPipe) {
    LocaleGuard guard;
    int master = -1, slave = -1, sides[2] = {-1, -1};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(sides), 0);
    EXPECT_TRUE(Console::DetectOptions(slave).terminal);
    EXPECT_FALSE(Console::DetectOptions(sides[1]).terminal);
    for (int fd : {master, slave, sides[0], sides[1]}) close(fd);
}

}  // namespace
