#include "platform/console/terminal_charset.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/console/console_widths.h"
#include "platform/console/wide_text.h"
#include "text/box_drawing.h"
#include "text/cp949.h"
#include "text/terminal_glyph.h"

// On Windows the console layer's text stays CP949 all the way to the sink,
// which hands it to the console as UTF-16; what is left to this class is
// checking characters and telling how wide the console shows them.
namespace {

std::wstring ToWide(const char* text, int length, DWORD flags) {
    int units = MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, flags, text, length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, flags, text, length, &wide[0], units);
    return wide;
}

}  // namespace

struct TerminalCharset::Converters {};

TerminalCharset::TerminalCharset(const std::string&) : converters(new Converters) {}

TerminalCharset::~TerminalCharset() { delete converters; }

std::string TerminalCharset::OfLocale() { return "CP949"; }

// ProgramArguments has made the arguments CP949 already, each character
// CP949 cannot hold a "?"; a broken byte can only come from a caller's own text.
bool TerminalCharset::LocaleTextToCp949(const char* text, std::string& cp949) {
    int length = static_cast<int>(std::strlen(text));
    cp949.assign(text, static_cast<size_t>(length));
    return length == 0 || !ToWide(text, length, MB_ERR_INVALID_CHARS).empty();
}

bool TerminalCharset::Encode(const char* code, size_t length, TerminalGlyph& glyph) {
    std::wstring wide = ToWide(code, static_cast<int>(length), MB_ERR_INVALID_CHARS);
    if (wide.size() != 1 || length > sizeof(glyph.bytes)) return false;
    std::memcpy(glyph.bytes, code, length);
    glyph.length = static_cast<unsigned char>(length);
    glyph.continuesLine = ContinuesLineToTheRight(static_cast<unsigned>(wide[0]));
    glyph.shownColumns = static_cast<unsigned char>(ConsoleColumns(wide[0]));
    return true;
}

// The text is CP949 already (the console's keyboard text was turned into it
// on reading, with a mark where CP949 held nothing); a mark and a broken byte
// become "?" here.
std::string TerminalCharset::ToCp949(const std::string& text, size_t& replaced) {
    std::string held = text;
    replaced = static_cast<size_t>(std::count(held.begin(), held.end(), UNHELD_MARK));
    std::replace(held.begin(), held.end(), UNHELD_MARK, '?');
    std::wstring wide = ToWide(held.data(), static_cast<int>(held.size()), 0);
    return WideToCp949(wide.data(), wide.size());
}

// The console's widths are asked of the console itself (a terminal's
// answer to a position query never reaches a program under wine).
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
