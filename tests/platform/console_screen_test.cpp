// The pieces of the laid-out screen that need no terminal: the typed line's
// editing, the messages' line rules, the cursor position answer and the
// fixed area's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/ansi_screen.h"
#include "platform/screen/console_screen.h"
#include "platform/screen/fixed_area_text.h"
#include "platform/screen/line_editor.h"
#include "platform/console/terminal_charset.h"
#include "tests/platform/console_capture.h"

namespace {

// Each chunk is one call of Feed, so a case can split a character or a key sequence between two
// reads.
struct EditCase {
    std::vector<std::string> chunks;  // as the keyboard delivers them, UTF-8
    LineEditor::Outcome outcome;
    std::string line;
};

const std::vector<EditCase> EDITS = {
    {{"abc\r"}, LineEditor::Outcome::LINE, "abc"},
    {{Utf8(u8"안녕\x7f하\r")}, LineEditor::Outcome::LINE, Utf8(u8"안하")},  // Backspace takes a whole character
    {{"abc\x15xy\r"}, LineEditor::Outcome::LINE, "xy"},                      // Ctrl-U
    {{"a\033[Db\033OAc\r"}, LineEditor::Outcome::LINE, "abc"},              // cursor keys are no text
    {{"a\033[", "1;5Cb\r"}, LineEditor::Outcome::LINE, "ab"},
    {{"\xEC\x95", "\x88\r"}, LineEditor::Outcome::LINE, Utf8(u8"안")},      // a character split between reads
    {{"a\tb\r"}, LineEditor::Outcome::LINE, "ab"},
    {{"\xFF\r"}, LineEditor::Outcome::LINE, "\xFF"},  // kept as typed; the conversion makes it "?"
    {{"\x04"}, LineEditor::Outcome::ENDED, ""},       // Ctrl-D on an empty line
    {{"ab\x04" "c\r"}, LineEditor::Outcome::LINE, "abc"},
    {{"ab"}, LineEditor::Outcome::EDITING, "ab"},
};

// Feed takes the keys it uses out of the string it is given, which is why each chunk is copied.
// Only the outcome of the last chunk is compared, and after ENDED no line is taken.
TEST(LineEditor, TurnsKeysIntoTheLineAsTyped) {
    TerminalCharset charset("UTF-8");
    for (const EditCase& test : EDITS) {
        LineEditor editor;
        LineEditor::Outcome outcome = LineEditor::Outcome::EDITING;
        for (std::string chunk : test.chunks) outcome = editor.Feed(chunk, charset);
        EXPECT_EQ(outcome, test.outcome) << test.chunks.front();
        if (test.outcome != LineEditor::Outcome::ENDED) {
            EXPECT_EQ(editor.TakeLine(), test.line) << test.chunks.front();
        }
    }
}

// Space and Enter on an empty line are keys of their own where asked for;
// PgUp, PgDn, Shift+Up/Down and End scroll wherever they come.
TEST(LineEditor, QuickKeysOnAnEmptyLineAndScrollKeys) {
    TerminalCharset charset("UTF-8");
    struct {
        std::string keys;
        bool quickKeys;
        LineEditor::Outcome outcome;
        std::string left;  // keys not yet taken
    } const cases[] = {
        {" ", true, LineEditor::Outcome::SPACE_ON_EMPTY, ""},
        {"\r", true, LineEditor::Outcome::ENTER_ON_EMPTY, ""},
        {" \r", true, LineEditor::Outcome::SPACE_ON_EMPTY, "\r"},
        {" ", false, LineEditor::Outcome::EDITING, ""},
        {"\r", false, LineEditor::Outcome::LINE, ""},
        {"a \r", true, LineEditor::Outcome::LINE, ""},
        {"\033[5~x", true, LineEditor::Outcome::PAGE_UP, "x"},
        {"\033[6~", false, LineEditor::Outcome::PAGE_DOWN, ""},
        {"\033[1;2A", true, LineEditor::Outcome::LINE_UP, ""},
        {"\033[1;2B", true, LineEditor::Outcome::LINE_DOWN, ""},
        {"\033[1;5A\r", true, LineEditor::Outcome::ENTER_ON_EMPTY, ""},  // Ctrl+Up: nothing
        {"\033[Fx", true, LineEditor::Outcome::NEWEST, "x"},              // End, as xterm sends it
        {"\033OF", false, LineEditor::Outcome::NEWEST, ""},               // in its application mode
        {"\033[4~", true, LineEditor::Outcome::NEWEST, ""},               // as the Linux console sends it
        {"\033[8~", true, LineEditor::Outcome::NEWEST, ""},               // as rxvt sends it
        {"\033[1;5F\r", true, LineEditor::Outcome::ENTER_ON_EMPTY, ""},  // Ctrl+End: nothing
    };
    for (const auto& test : cases) {
        LineEditor editor;
        std::string keys = test.keys;
        EXPECT_EQ(editor.Feed(keys, charset, test.quickKeys), test.outcome) << test.keys;
        EXPECT_EQ(keys, test.left) << test.keys;
    }
    LineEditor typed;
    std::string keys = "a \033[5~b\r";
    EXPECT_EQ(typed.Feed(keys, charset, true), LineEditor::Outcome::PAGE_UP);
    EXPECT_EQ(typed.Feed(keys, charset, true), LineEditor::Outcome::LINE);
    EXPECT_EQ(typed.TakeLine(), "a b") << "a scroll key leaves the typed line as it was";
}

// What brings a view further back to the newest line: a key that changed
// the typed line, not one that left it as it was.
TEST(LineEditor, SaysWhetherTheKeysChangedTheLine) {
    TerminalCharset charset("UTF-8");
    struct {
        std::string before;  // typed first, its change taken
        std::string keys;
        bool changed;
    } const cases[] = {
        {"", "a", true},         {"", Utf8(u8"가"), true}, {"ab", "\x7f", true},    {"ab", "\x15", true},
        {"", "\x7f", false},     {"", "\x15", false},     {"ab", "\033[D", false}, {"ab", "\033[5~", false},
        {"ab", "\033[F", false}, {"", "\xEC\x95", false}, // half a character is no change yet
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.before + "|" + test.keys);
        LineEditor editor;
        std::string keys = test.before;
        editor.Feed(keys, charset);
        editor.TakeChange();
        keys = test.keys;
        editor.Feed(keys, charset);
        EXPECT_EQ(editor.TakeChange(), test.changed);
        EXPECT_FALSE(editor.TakeChange()) << "taken once";
    }
}

// Backspace has to remove both bytes of 나, leaving 가다 with 4 bytes and 4 columns. ShownTail only
// looks at the line, so the later Enter still delivers all of it.
TEST(LineEditor, TakesWholeCharactersOfATwoByteTerminalCharset) {
    TerminalCharset charset("CP949");
    LineEditor editor;
    std::string keys = "가나\x7f다";
    EXPECT_EQ(editor.Feed(keys, charset), LineEditor::Outcome::EDITING);
    int used = 0;
    EXPECT_EQ(editor.ShownTail(80, used), "가다");
    EXPECT_EQ(used, 4) << "every byte a column";
    keys = "\r";
    EXPECT_EQ(editor.Feed(keys, charset), LineEditor::Outcome::LINE);
    EXPECT_EQ(editor.TakeLine(), "가다");
}

// What was typed ahead stays in the caller's string, and the caller has to feed it again for the
// second line.
TEST(LineEditor, KeysAfterEnterWaitForTheNextLine) {
    TerminalCharset charset("UTF-8");
    LineEditor editor;
    std::string keys = "one\rtwo\r";
    ASSERT_EQ(editor.Feed(keys, charset), LineEditor::Outcome::LINE);
    EXPECT_EQ(editor.TakeLine(), "one");
    EXPECT_EQ(keys, "two\r");
}

// The widths are 1 and 1 for "ab", 2 each for 가 and 나, and 1 for the "?" that stands for the
// broken byte, 7 in all. With 4 columns 가 would need a fifth, so only 나? is shown and one column
// stays unused.
TEST(LineEditor, ShowsTheEndThatFits) {
    TerminalCharset charset("UTF-8");
    LineEditor editor;
    std::string keys = Utf8(u8"ab가나\xFF");
    editor.Feed(keys, charset);
    struct {
        int columns;
        std::string tail;
        int used;
    } const cases[] = {{80, Utf8(u8"ab가나?"), 7}, {5, Utf8(u8"가나?"), 5}, {4, Utf8(u8"나?"), 3}, {0, "", 0}};
    for (const auto& test : cases) {
        // Starts at a value no case expects, so a call that leaves it unset is noticed even for 0
        // columns.
        int used = -1;
        EXPECT_EQ(editor.ShownTail(test.columns, used), test.tail) << test.columns;
        EXPECT_EQ(used, test.used) << test.columns;
    }
}

// Feeds the messages byte by byte and returns only what MessageByte appends. Start is not called,
// so no layout sequences mix with the expected text.
std::string Messages(const std::vector<std::string>& writes) {
    ConsoleScreen screen(2, 10);
    EXPECT_TRUE(screen.Fit(TerminalSize{10, 20}));
    std::string out;
    for (const std::string& write : writes)
        for (char byte : write) screen.MessageByte(static_cast<unsigned char>(byte), out);
    return out;
}

// A line feed is held until more text comes, so that the bottom row isn't left empty: the last
// "\n" of "cd\n" never shows up in the output. In "ab\n" followed by "\r\ncd" the second line feed
// is a break of its own, which gives two breaks before "cd".
TEST(ConsoleScreen, MessagesKeepTheirLastLineOnTheBottomRow) {
    struct {
        std::vector<std::string> writes;
        std::string shown;
    } const cases[] = {
        {{"ab\n", "cd\n"}, "ab\r\ncd"},      // a line break waits for the next text
        {{"ab", "\r\ncd"}, "ab\r\ncd"},
        {{"ab", "\rcd"}, "ab\r\ncd"},        // a carriage return opens a new line after text
        {{"\rcd"}, "cd"},
        {{"ab\n", "\r\ncd"}, "ab\r\n\r\ncd"},  // an empty line stays one
        {{"\x1b[0;32mab"}, "\x1b[0;32mab"},
    };
    for (const auto& test : cases) EXPECT_EQ(Messages(test.writes), test.shown) << test.writes.back();
}

// The messages are kept: a new layout draws them again, and a look back
// shows earlier lines while later ones wait.
TEST(ConsoleScreen, KeepsTheMessagesForANewLayoutAndForLookingBack) {
    ConsoleScreen screen(2, 10);
    ASSERT_TRUE(screen.Fit(TerminalSize{7, 10}));  // 4 message rows
    std::string out = screen.Start();
    for (int line = 1; line <= 6; ++line)
        for (char byte : "line " + std::to_string(line) + "\n") screen.MessageByte(static_cast<unsigned char>(byte), out);
    out.clear();

    ASSERT_TRUE(screen.Fit(TerminalSize{8, 10}));
    // Fit only takes the new size; the redrawn messages are in the string Start returns.
    std::string again = screen.Start();
    EXPECT_NE(again.find("line 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6"), std::string::npos) << again;
    EXPECT_EQ(again.find("line 1"), std::string::npos) << "only what the rows hold";

    std::string back;
    screen.ScrollBack(2, back);
    EXPECT_EQ(screen.ScrolledBack(), 2);
    EXPECT_NE(back.find("line 1\r\nline 2\r\nline 3\r\nline 4\033[0m"), std::string::npos) << back;
    std::string waiting;
    for (char byte : std::string("line 7")) screen.MessageByte(static_cast<unsigned char>(byte), waiting);
    EXPECT_EQ(waiting.find("line 7"), std::string::npos) << "shown on the way back";
    std::string forward;
    screen.ScrollBack(-10, forward);
    EXPECT_EQ(screen.ScrolledBack(), 0);
    EXPECT_NE(forward.find("line 5\r\nline 6\r\nline 7"), std::string::npos) << forward;
}

// The echo of a typed line never joins text such as the bell's strokes.
TEST(ConsoleScreen, EchoedLineStandsOnALineOfItsOwn) {
    ConsoleScreen screen(2, 10);
    ASSERT_TRUE(screen.Fit(TerminalSize{7, 10}));
    std::string out;
    for (char byte : std::string("ab ")) screen.MessageByte(static_cast<unsigned char>(byte), out);
    for (int line = 0; line < 2; ++line) {
        // "ab " is still an open line, so the first echo needs a break before it. In the second
        // round the earlier echo has already ended its line, and the two together must make one
        // break, not a blank line.
        screen.MessageLineStarts();
        screen.MessageCharacterShown(out);
        screen.MessageText("/t", out);
        // Leaves a break due, which is written only when the next text comes: here the second
        // "/t", then "cd".
        screen.MessageLineEnded();
    }
    for (char byte : std::string("cd")) screen.MessageByte(static_cast<unsigned char>(byte), out);
    EXPECT_EQ(out, "ab \r\n/t\r\n/t\r\ncd");
}

// 7 rows and 10 columns are the exact limits for this screen: one row or one column less no longer
// fits.
TEST(ConsoleScreen, FitsOnlyWithRoomForMessagesAndTheTypedLine) {
    struct {
        TerminalSize size;
        bool fits;
    } const cases[] = {{{7, 10}, true}, {{6, 10}, false}, {{7, 9}, false}, {{40, 120}, true}};
    for (const auto& test : cases) {
        ConsoleScreen screen(2, 10);
        EXPECT_EQ(screen.Fit(test.size), test.fits) << test.size.rows << "x" << test.size.columns;
    }
}

// The terminal's answer has the form ESC [ row ; column R and may arrive in the middle of typed
// keys, so only the answer is cut out and the keys around it close up. A cursor key before it is
// skipped over. An answer without its "R" stays in the input, and one without a row number is not
// taken.
TEST(AnsiScreen, CursorPositionAnswerIsTakenOutOfTypedText) {
    struct {
        std::string input;
        bool found;
        int row;
        int column;
        std::string left;
    } const cases[] = {
        {"\033[12;3R", true, 12, 3, ""},
        {"ab\033[1;2Rcd", true, 1, 2, "abcd"},
        {"\033[A\033[5;80R", true, 5, 80, "\033[A"},
        {"\033[1;2", false, 0, 0, "\033[1;2"},
        {"\033[;2R", false, 0, 0, "\033[;2R"},
    };
    for (const auto& test : cases) {
        std::string input = test.input;
        int row = 0;
        int column = 0;
        EXPECT_EQ(ansi::TakeCursorPosition(input, row, column), test.found) << test.input;
        EXPECT_EQ(input, test.left) << test.input;
        // Row and column are compared only after a find; without one the test asks nothing of
        // them.
        if (test.found) {
            EXPECT_EQ(row, test.row) << test.input;
            EXPECT_EQ(column, test.column) << test.input;
        }
    }
}

TEST(FixedAreaText, PeerTextIsCutAfterAWholeCharacterAndRowsKeepTheirRuns) {
    FixedAreaText text;
    text.Add("[", 7);
    text.Add("a", 7);
    // Five columns hold 가나 with 4; 다 would need a sixth, so it is dropped whole. The literal ends
    // long before 256 bytes, so reading has to stop at its zero.
    text.AddPeer("가나다", 256, 5, 11);
    // Here the zero comes inside the 5 bytes of the field, and "cd" behind it must not appear.
    text.AddPeer("ab\0cd", 5, 80, 7);
    // The row has 2 + 4 + 2 = 8 columns so far, so 4 spaces are added. They share attribute 7 with
    // the peer's "ab" but stay a run of their own, as own and peer text are kept apart.
    text.PadTo(12, 7);
    text.EndRow();
    text.Add("x", 14);
    std::vector<FixedAreaText::Row> rows = text.Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Stops the test here if runs are missing, since the lines below index into them.
    ASSERT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[0][0].bytes, "[a") << "own text of one attribute is one run";
    EXPECT_EQ(rows[0][1].bytes, "가나");
    EXPECT_EQ(rows[0][1].attribute, 11);
    EXPECT_TRUE(rows[0][1].fromPeer);
    EXPECT_EQ(rows[0][2].bytes, "ab");
    EXPECT_EQ(rows[0][3].bytes, "    ");
    EXPECT_EQ(rows[1][0].bytes, "x");
}

}  // namespace
