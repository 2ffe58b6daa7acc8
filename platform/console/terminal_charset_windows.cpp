#include "platform/console/terminal_charset.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/console/box_drawing.h"
#include "platform/console/cp949.h"
#include "platform/console/terminal_glyph.h"

// On Windows the console layer's text stays CP949 all the way to the sink,
// which hands it to the console as UTF-16; what is left to this class is
// checking characters and telling how wide the console shows them.
namespace {

constexpr int UNMEASURED = 0;

std::wstring ToWide(UINT codePage, DWORD flags, const char* text, int length) {
    int units = MultiByteToWideChar(codePage, flags, text, length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(codePage, flags, text, length, &wide[0], units);
    return wide;
}

// CP949 bytes of `wide`, "?" for what CP949 cannot hold; `complete` tells
// whether nothing needed one.
std::string ToCp949Bytes(const std::wstring& wide, bool* complete) {
    if (wide.empty()) return std::string();
    int length = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = complete ? &usedDefault : nullptr;
    const UINT codePage = cp949::WINDOWS_CODE_PAGE;
    int bytes = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, "?", usedDefaultOut);
    std::string converted(static_cast<size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0) WideCharToMultiByte(codePage, 0, wide.data(), length, &converted[0], bytes, "?", usedDefaultOut);
    if (complete) *complete = bytes > 0 && !usedDefault;
    return converted;
}

// Two columns in every console font: Hangul, the CJK ideographs, kana and
// the fullwidth forms.
struct CodeRange {
    unsigned first;
    unsigned last;
};
constexpr CodeRange WIDE_EVERYWHERE[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6},
};

bool IsWideEverywhere(unsigned codePoint) {
    return std::any_of(std::begin(WIDE_EVERYWHERE), std::end(WIDE_EVERYWHERE), [codePoint](const CodeRange& range) {
        return codePoint >= range.first && codePoint <= range.last;
    });
}

// The other two-byte characters (box-drawing pieces, "♡", "∨") are one column
// wide in most console fonts and two in the Korean ones, so the console is
// asked: one piece is written where the program's next text goes, the cursor
// read back, and the piece blanked again. Where the console cannot tell, the
// two columns the piece's bytes take.
int MeasureAmbiguousColumns() {
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO before, after;
    if (!GetConsoleScreenBufferInfo(console, &before)) return 2;
    const wchar_t piece[] = L"\x2500";
    DWORD written = 0;
    WriteConsoleW(console, piece, 1, &written, nullptr);
    bool measured =
        GetConsoleScreenBufferInfo(console, &after) && after.dwCursorPosition.Y == before.dwCursorPosition.Y;
    int columns = measured ? after.dwCursorPosition.X - before.dwCursorPosition.X : 2;
    SetConsoleCursorPosition(console, before.dwCursorPosition);
    WriteConsoleW(console, L"  ", 2, &written, nullptr);
    SetConsoleCursorPosition(console, before.dwCursorPosition);
    return columns == 1 ? 1 : 2;
}

}  // namespace

struct TerminalCharset::Converters {
    int ambiguousColumns = UNMEASURED;
};

TerminalCharset::TerminalCharset(const std::string&) : converters(new Converters) {}

TerminalCharset::~TerminalCharset() { delete converters; }

std::string TerminalCharset::OfLocale() { return "CP949"; }

// Command-line arguments come in the system's ANSI code page.
bool TerminalCharset::LocaleTextToCp949(const char* text, std::string& cp949) {
    int length = static_cast<int>(std::strlen(text));
    std::wstring wide = ToWide(CP_ACP, MB_ERR_INVALID_CHARS, text, length);
    bool complete = true;
    cp949 = ToCp949Bytes(wide, &complete);
    return length == 0 || complete;
}

bool TerminalCharset::Encode(const char* code, size_t length, TerminalGlyph& glyph) {
    std::wstring wide = ToWide(cp949::WINDOWS_CODE_PAGE, MB_ERR_INVALID_CHARS, code, static_cast<int>(length));
    if (wide.size() != 1 || length > sizeof(glyph.bytes)) return false;
    std::memcpy(glyph.bytes, code, length);
    glyph.length = static_cast<unsigned char>(length);
    unsigned codePoint = static_cast<unsigned>(wide[0]);
    glyph.continuesLine = ContinuesLineToTheRight(codePoint);
    glyph.shownColumns = 2;
    if (!IsWideEverywhere(codePoint)) {
        if (converters->ambiguousColumns == UNMEASURED) converters->ambiguousColumns = MeasureAmbiguousColumns();
        glyph.shownColumns = static_cast<unsigned char>(converters->ambiguousColumns);
    }
    return true;
}

// The text is CP949 already (the console's keyboard text was turned into it
// on reading); a broken byte becomes "?" here.
std::string TerminalCharset::ToCp949(const std::string& text) {
    return ToCp949Bytes(ToWide(cp949::WINDOWS_CODE_PAGE, 0, text.data(), static_cast<int>(text.size())), nullptr);
}

// The Windows console is the scrolling console, whose widths are measured
// above; no font needs to be asked for a laid-out screen.
bool TerminalCharset::WidthsVary() const { return false; }

std::string TerminalCharset::Probe() { return std::string(); }

void TerminalCharset::ShowAmbiguousWide(bool) {}

// Keyboard text here is CP949, and every byte of it takes a column.
TerminalCharset::Piece TerminalCharset::NextCharacter(const std::string& text, size_t at, size_t& length,
                                                      int& columns) {
    length = 1;
    columns = 1;
    unsigned char first = static_cast<unsigned char>(text[at]);
    if (!cp949::IsLeadByte(first)) return first < 0x80 ? Piece::WHOLE : Piece::BROKEN;
    if (at + 1 >= text.size()) return Piece::PARTIAL;
    if (!cp949::IsTrailByte(static_cast<unsigned char>(text[at + 1]))) return Piece::BROKEN;
    length = 2;
    columns = 2;
    return Piece::WHOLE;
}
