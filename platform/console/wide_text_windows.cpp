/*
 * Converts text between UTF-16 and CP949 with the Windows code page calls. Toward CP949 it goes
 * one character at a time, so a character that does not fit costs one replacement byte and its
 * neighbours are untouched. Toward UTF-16 the whole buffer goes through in two calls, one to size
 * the result and one to fill it.
 */
#include "platform/console/wide_text.h"

#include <windows.h>

#include "text/cp949.h"

namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// CP949 has nothing outside the Basic Multilingual Plane: a surrogate pair,
// or half of one, is one character it cannot hold.
std::string Cp949OfCharacter(const wchar_t* text, size_t length, size_t& at, char unheld) {
    wchar_t unit = text[at++];
    // A full pair is stepped over whole: D83D DE00 gives one `unheld` byte, while a lone half uses
    // up one unit.
    if (IsHighSurrogate(unit) && at < length && IsLowSurrogate(text[at])) ++at;
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) return std::string(1, unheld);
    char bytes[2];
    BOOL usedDefault = FALSE;
    int count = WideCharToMultiByte(cp949::WINDOWS_CODE_PAGE, 0, &unit, 1, bytes, sizeof(bytes), nullptr, &usedDefault);
    // Without the `usedDefault` check the system's own substitute would go out in place of
    // `unheld`.
    if (count <= 0 || usedDefault) return std::string(1, unheld);
    return std::string(bytes, static_cast<size_t>(count));
}

}  // namespace

std::string WideToCp949(const wchar_t* text, size_t length, char unheld) {
    std::string converted;
    converted.reserve(length);
    for (size_t at = 0; at < length;) converted += Cp949OfCharacter(text, length, at, unheld);
    return converted;
}

std::wstring Cp949ToWide(const char* text, size_t length) {
    int count = static_cast<int>(length);
    int units = MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, text, count, nullptr, 0);
    // Empty input and a failed conversion both end here with an empty string.
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, text, count, &wide[0], units);
    return wide;
}
