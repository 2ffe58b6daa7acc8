// What the programs' own and their peers' text becomes on a pipe or a file:
// the same text in the locale's charset, nothing added.
#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/console_capture.h"

namespace {

// Sends CP949 bytes through a console on a pipe and gives back what arrives. The length goes along
// with the text, so the broken sequences of the later cases pass through without relying on a
// closing zero. Finish must come last: it ends the console before the result is complete.
std::string WrittenTo(const std::string& charset, const std::string& cp949) {
    ConsoleCapture capture(CaptureTarget::PIPE, charset);
    capture.Output().Write(cp949.data(), cp949.size());
    return capture.Finish();
}

// The reverse way: a UTF-8 line in, the CP949 line ReadLine makes of it out. The whole line is
// written before anything reads, so it must be short enough for the pipe's buffer, and its
// converted form must fit `buffer` with the zero.
std::string ReadBack(const std::string& utf8) {
    int sides[2];
    if (pipe(sides) != 0) return "pipe failed";
    std::string line = utf8 + "\n";
    EXPECT_EQ(write(sides[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    close(sides[1]);
    char buffer[512] = {};
    {
        Console console(-1, sides[0], ConsoleOptions{false, "UTF-8"});
        EXPECT_TRUE(console.ReadLine(buffer, sizeof(buffer)));
    }
    close(sides[0]);
    return buffer;
}

// One text in both charsets. The tests need plain literals to be compiled to CP949 bytes, while u8
// literals are UTF-8.
struct TextCase {
    const char* cp949;
    const Utf8Char* utf8;
};

const TextCase ROUND_TRIPS[] = {
    {"알림 : 현재 총원은 4 명 입니다.", u8"알림 : 현재 총원은 4 명 입니다."},
    {"┌────────┐", u8"┌────────┐"},
    {"  /￣＼   ＼＿／", u8"  /￣＼   ＼＿／"},
    {"♡ 땡! ∨ │ └┘", u8"♡ 땡! ∨ │ └┘"},
    {"똠방각하", u8"똠방각하"},  // beyond the KS X 1001 set, CP949 only
    {"[이름] 안녕?", u8"[이름] 안녕?"},
};

TEST(ConsoleConversion, Cp949GoesOutAsUtf8AndComesBackTheSame) {
    for (const TextCase& text : ROUND_TRIPS) {
        std::string utf8 = WrittenTo("UTF-8", text.cp949);
        EXPECT_EQ(utf8, Utf8(text.utf8));
        EXPECT_EQ(ReadBack(utf8), text.cp949) << utf8;
    }
}

struct CharsetCase {
    const char* charset;
    std::string cp949;
    std::string expected;
};

// The EUC-KR row spells its bytes out: 땡 is B6 AF and │ is A6 A2, the same codes as in CP949.
const CharsetCase CHARSETS[] = {
    {"CP949", "땡! 똠", "땡! 똠"},
    {"EUC-KR", "땡! │", "\xB6\xAF! \xA6\xA2"},
    {"EUC-KR", "똠", "?"},  // EUC-KR has no such syllable
    {"ISO-8859-1", "a가b", "a?b"},
    {"utf8", "가", "\xEA\xB0\x80"},
    {"NO-SUCH-CHARSET", "가", "\xEA\xB0\x80"},  // falls back to UTF-8
};

TEST(ConsoleConversion, WritesInTheCharsetItIsGiven) {
    for (const CharsetCase& test : CHARSETS)
        EXPECT_EQ(WrittenTo(test.charset, test.cp949), test.expected) << test.charset;
}

// The 100 strokes pass the 80 columns at which a terminal would get a break, and three attributes
// are set on the way; none of this may leave a byte in the pipe.
TEST(ConsoleConversion, PipeGetsTheBytesOnlyWithoutColoursFillsOrBreaks) {
    ConsoleCapture capture(CaptureTarget::PIPE, "UTF-8");
    Console& console = capture.Output();
    console.SetAttribute(12);
    for (int i = 0; i < 100; ++i) console.Write("─");  // 200 columns
    console.SetAttribute(7);
    console.Write("♡∨│");
    console.SetAttribute(2);
    console.WriteLine("끝");
    EXPECT_EQ(capture.Finish(), Repeat(Utf8(u8"─"), 100) + Utf8(u8"♡∨│끝\n"));
}

struct BrokenCase {
    std::string cp949;
    std::string expected;
};

// Literals are split after an escape when the next letter is a hex digit, as in "\xFF" "b";
// unsplit, the escape would take the "b" in.
const BrokenCase BROKEN_OUTPUT[] = {
    {"\x80", "?"},
    {"a\xFF" "b", "a?b"},
    {"a\xB0 b", "a? b"},         // a lead byte before a byte that cannot follow it
    {"\xB0\n", "?\n"},
    {"\xC9\xA1!", "?!"},         // a code CP949 leaves unassigned
    {"\xB0\x41", "\xEC\xBA\x9A"},  // an ASCII letter can be the second byte
    {"끝\xB0", "\xEB\x81\x9D?"},   // half a character at the very end
};

TEST(ConsoleConversion, BrokenCp949BecomesQuestionMarks) {
    for (const BrokenCase& test : BROKEN_OUTPUT) EXPECT_EQ(WrittenTo("UTF-8", test.cp949), test.expected);
}

// A6 and A2 together are │. Neither the flush nor the colour change between them may push the
// first half out as a "?".
TEST(ConsoleConversion, CharacterSplitAcrossWritesComesOutWhole) {
    ConsoleCapture capture(CaptureTarget::PIPE, "UTF-8");
    Console& console = capture.Output();
    console.Write("│가");
    console.Write("\xA6", 1);
    console.Flush();
    console.SetAttribute(13);
    console.Write("\xA2", 1);
    console.WriteLine("");
    EXPECT_EQ(capture.Finish(), Utf8(u8"│가│\n"));
}

// The half character B6 waits while another thread writes a whole line, then AF completes it to 땡.
// Joining the other thread before the second half fixes the order of the output.
TEST(ConsoleConversion, OtherThreadsTextDoesNotSplitAHalfWrittenCharacter) {
    ConsoleCapture capture(CaptureTarget::PIPE, "CP949");
    Console& console = capture.Output();
    console.Write("\xB6", 1);
    std::thread other([&console] { console.WriteLine("다른 줄"); });
    other.join();
    console.Write("\xAF", 1);
    EXPECT_EQ(capture.Finish(), "다른 줄\n땡");
}

TEST(ConsoleConversion, WriteDecimalWritesSignedDigits) {
    ConsoleCapture capture(CaptureTarget::PIPE, "CP949");
    for (long long value : {0LL, -1LL, 4LL, 1234567890123LL}) {
        capture.Output().WriteDecimal(value);
        capture.Output().Write(" ");
    }
    EXPECT_EQ(capture.Finish(), "0 -1 4 1234567890123 ");
}

struct PeerCase {
    std::string field;
    size_t width;
    std::string expected;
};

// The text of a field ends at its first zero or at `width`, whichever comes first. The explicit
// length 7 keeps the zero inside "abc\0def" in the string.
const PeerCase PEER_TEXTS[] = {
    {"a\x01" "b\x7F" "c", 5, "a?b?c"},
    {"[\x1B[31m]", 7, "[?[31m]"},
    {std::string("abc\0def", 7), 7, "abc"},
    {"abcdef", 3, "abc"},          // no zero within the field: never read past it
    {"이름\r\n", 6, "이름??"},
    {"\xB6\n", 2, "??"},           // a lead byte before a control byte
    {"ab\xB0", 3, "ab?"},          // half a character at the end of the field
    {"똠 ♡", 5, "똠 ♡"},
};

// "A" is a telling byte to add: B0 41 is a valid CP949 pair, so for "ab\xB0" a half character left
// waiting would swallow it instead of giving "ab?A".
TEST(ConsolePeerText, ControlBytesBecomeQuestionMarksWithinTheField) {
    for (const PeerCase& test : PEER_TEXTS) {
        ConsoleCapture capture(CaptureTarget::PIPE, "CP949");
        capture.Output().WritePeer(test.field.data(), test.width);
        capture.Output().Write("A");  // own text never pairs with the peer's last byte
        EXPECT_EQ(capture.Finish(), test.expected + "A");
    }
}

// B6 AF would be 땡 if the two sources were joined, so each half has to become a "?" of its own.
TEST(ConsolePeerText, OwnHalfCharacterBeforePeerTextEndsAsQuestionMark) {
    ConsoleCapture capture(CaptureTarget::PIPE, "CP949");
    capture.Output().Write("\xB6", 1);
    capture.Output().WritePeer("\xAF", 1);
    EXPECT_EQ(capture.Finish(), "??");
}

TEST(ConsoleThreads, LinesFromTwoThreadsStayWhole) {
    const int LINES = 2000;
    const char* texts[] = {"가나다 첫째 줄입니다", "라마바 둘째 줄"};
    ConsoleCapture capture(CaptureTarget::PIPE, "CP949");
    Console& console = capture.Output();
    auto writeLines = [&console](const char* text) {
        for (int i = 0; i < LINES; ++i) console.WriteLine(text);
    };
    std::thread first(writeLines, texts[0]);
    std::thread second(writeLines, texts[1]);
    first.join();
    second.join();
    std::string output = capture.Finish();
    int counts[2] = {0, 0};
    size_t start = 0;
    // Takes the output apart at its line feeds; `start` ends up just behind the last one, so the
    // check after the loop finds any text left without a line end.
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = output.substr(start, end - start);
        if (line == texts[0]) ++counts[0];
        else if (line == texts[1]) ++counts[1];
        else ADD_FAILURE() << "mixed line: " << line;
    }
    EXPECT_EQ(start, output.size());
    EXPECT_EQ(counts[0], LINES);
    EXPECT_EQ(counts[1], LINES);
}

// Each replacement returns the console it displaces. The original has to be put back before the
// test ends, because `mine` is a local object.
TEST(StandardConsole, ReplacementTakesOverAndCanBeUndone) {
    Console& original = StandardConsole();
    Console mine(-1, -1, ConsoleOptions{false, "CP949"});
    EXPECT_EQ(ReplaceStandardConsole(&mine), &original);
    EXPECT_EQ(&StandardConsole(), &mine);
    EXPECT_EQ(ReplaceStandardConsole(&original), &mine);
    EXPECT_EQ(&StandardConsole(), &original);
}

}  // namespace
