#include "platform/console/wide_text.h"

#include <windows.h>

#include "text/cp949.h"

namespace {

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// CP949 has nothing outside the Basic Multilingual Plane: a surrogate pair,
// or half of one, is one character it cannot hold.
std::wstring OneUnitPerCharacter(const wchar_t* text, size_t length) {
    std::wstring units;
    units.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        wchar_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) ++i;
        units.push_back(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? L'?' : unit);
    }
    return units;
}

}  // namespace

std::string WideToCp949(const wchar_t* text, size_t length) {
    std::wstring units = OneUnitPerCharacter(text, length);
    if (units.empty()) return std::string();
    int count = static_cast<int>(units.size());
    const UINT codePage = cp949::WINDOWS_CODE_PAGE;
    int bytes = WideCharToMultiByte(codePage, 0, units.data(), count, nullptr, 0, "?", nullptr);
    if (bytes <= 0) return std::string();
    std::string converted(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, units.data(), count, &converted[0], bytes, "?", nullptr);
    return converted;
}

std::wstring Cp949ToWide(const char* text, size_t length) {
    int count = static_cast<int>(length);
    int units = MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, text, count, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, text, count, &wide[0], units);
    return wide;
}
