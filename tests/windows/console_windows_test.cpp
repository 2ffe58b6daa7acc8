// The Windows half of the console where no console is: on a pipe the CP949
// bytes go out and come in as they are, peer text keeps its "?" for control
// bytes, and CP949 characters are checked and sized by the Windows calls.
#include <gtest/gtest.h>

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <string>

#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "platform/console/terminal_charset.h"
#include "platform/console/terminal_device.h"
#include "platform/console/wide_text.h"
#include "text/terminal_glyph.h"

namespace {

// An anonymous pipe, both ends as C runtime descriptors, as the console
// takes them.
class Pipe {
public:
    // The descriptors take the handles over, so _close on a descriptor closes its handle too.
    // Binary mode keeps the C runtime from changing line ends on the way.
    Pipe() {
        HANDLE readEnd, writeEnd;
        EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 16));
        reader = _open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY | _O_BINARY);
        writer = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    }
    ~Pipe() {
        CloseWriter();
        _close(reader);
    }
    // Lets the reader come to an end once it has taken what is still in the pipe. The -1 keeps
    // TakeAll and the destructor from closing the descriptor a second time.
    void CloseWriter() {
        if (writer >= 0) _close(writer);
        writer = -1;
    }
    // Writes before anyone reads, on the same thread; the short texts of these tests fit in the 64
    // KiB asked for the pipe, so the write does not wait.
    void Put(const std::string& bytes) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(Handle(writer), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    // The writing end has to close first: while it is open, ReadFile on an empty pipe waits for
    // more instead of failing, and the loop would not end. Nothing can be put into the pipe after
    // this.
    std::string TakeAll() {
        CloseWriter();
        std::string bytes;
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(Handle(reader), chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
        return bytes;
    }
    int reader = -1;
    int writer = -1;

private:
    // Only lends the handle, which still belongs to the descriptor and must not be closed by
    // itself.
    static HANDLE Handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }
};

TEST(WindowsConsole, APipeIsNoConsoleAndGetsTheCp949BytesAsTheyAre) {
    Pipe output, input;
    EXPECT_FALSE(IsTerminal(output.writer));
    {
        // The console lives only in this block, so it is gone before TakeAll closes the descriptor
        // it writes to.
        Console console(output.writer, input.reader, Console::DetectOptions(output.writer));
        // Leaves no trace on a pipe: the expected bytes below hold no colour code.
        console.SetAttribute(12);
        console.Write("알림 : ");
        // ESC and DEL become one "?" each, while the printable "[31m" stays, so a peer's colour
        // code arrives as plain text.
        console.WritePeer("철수\x1B[31m\x7F", 16);
        console.WriteLine(" 님의 차례입니다");
    }
    EXPECT_EQ(output.TakeAll(), std::string("알림 : 철수?[31m? 님의 차례입니다\n"));
}

TEST(WindowsConsole, LinesFromAPipeComeInAsCp949UntilItCloses) {
    Pipe output, input;
    // The byte 0xB0 opens a two-byte character, but a newline follows it. The last line has no
    // newline and still has to come in as a line.
    input.Put(std::string("/턴\n") + "안녕 \xB0\n" + "끝");
    // With the writer closed, the fourth ReadLine meets the end of the input and returns false
    // instead of waiting for a line.
    input.CloseWriter();
    Console console(output.writer, input.reader, Console::DetectOptions(output.writer));
    char line[64];
    ASSERT_TRUE(console.ReadLine(line, sizeof(line)));
    EXPECT_EQ(std::string(line), "/턴");
    ASSERT_TRUE(console.ReadLine(line, sizeof(line)));
    EXPECT_EQ(std::string(line), "안녕 ?") << "a lead byte without its trail is one \"?\"";
    ASSERT_TRUE(console.ReadLine(line, sizeof(line)));
    EXPECT_EQ(std::string(line), "끝");
    EXPECT_FALSE(console.ReadLine(line, sizeof(line)));
}

struct GlyphCase {
    const char* character;
    // Expected true for ─ and ┌, whose stroke reaches the right edge, and false for │, which has
    // no stroke to the side.
    bool continuesLine;
};

// Without a console to ask, every two-byte character keeps its two columns.
TEST(WindowsConsole, CharactersKeepTheirBytesAndBoxLinesAreKnown) {
    TerminalCharset charset(TerminalCharset::OfLocale());
    for (const GlyphCase& test : {GlyphCase{"─", true}, GlyphCase{"┌", true}, GlyphCase{"│", false},
                                  GlyphCase{"가", false}, GlyphCase{"♡", false}}) {
        TerminalGlyph glyph;
        // Each literal is one character of two CP949 bytes, hence the length of 2.
        ASSERT_TRUE(charset.Encode(test.character, 2, glyph)) << test.character;
        EXPECT_EQ(std::string(glyph.bytes, glyph.length), test.character);
        EXPECT_EQ(glyph.continuesLine, test.continuesLine) << test.character;
        EXPECT_EQ(glyph.shownColumns, 2) << test.character;
    }
    TerminalGlyph unused;
    EXPECT_FALSE(charset.Encode("\xC9\x41", 2, unused)) << "a code CP949 leaves empty";
}

TEST(WindowsConsole, PlainArgumentsAreCp949AsTheyStand) {
    std::string cp949;
    ASSERT_TRUE(ArgumentToCp949("Bot-7", cp949));
    EXPECT_EQ(cp949, "Bot-7");
}

struct WideCase {
    const wchar_t* wide;
    const char* cp949;
};

// One "?" per character CP949 lacks, however many UTF-16 units it takes.
TEST(WindowsText, EveryCharacterCp949CannotHoldBecomesOneQuestionMark) {
    for (const WideCase& test : {WideCase{L"a\U0001F600b", "a?b"}, WideCase{L"\uAC00\uC628", "가온"},
                                 WideCase{L"\U0001F600\U0001F600", "??"}, WideCase{L"x\xD83Dy", "x?y"},
                                 WideCase{L"\u2500\u2661", "─♡"}, WideCase{L"", ""}}) {
        std::wstring wide(test.wide);
        EXPECT_EQ(WideToCp949(wide.data(), wide.size()), test.cp949);
        // A "?" in these rows stands for a character that was lost, so only rows without one can
        // be turned back into the same wide text.
        if (std::string(test.cp949).find('?') == std::string::npos) {
            EXPECT_EQ(Cp949ToWide(test.cp949, std::strlen(test.cp949)), wide) << "and back";
        }
    }
}

TEST(WindowsArguments, TheWideCommandLineGivesEveryArgumentAndAClosingNull) {
    int argc = 0;
    char** argv = nullptr;
    // The count and the pointer go in empty, so what is checked below can only have come from this
    // call.
    ProgramArguments(argc, argv);
    ASSERT_GE(argc, 1);
    EXPECT_NE(std::string(argv[0]).find("platform_tests"), std::string::npos) << argv[0];
    // The closing null lies one past the last argument, so the array needs argc + 1 entries, as
    // main's own has.
    EXPECT_EQ(argv[argc], nullptr);
}

}  // namespace
