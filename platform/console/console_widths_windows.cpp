#include "platform/console/console_widths.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace {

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

// These characters are one column wide in most console fonts and two in the
// Korean ones, so the console is asked: one piece is written where the
// program's next text goes, the cursor read back, and the piece blanked
// again. Where the console cannot tell, the two columns the piece's bytes take.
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

int ConsoleColumns(wchar_t character) {
    unsigned codePoint = static_cast<unsigned>(character);
    if (codePoint < 0x80) return 1;
    if (IsWideEverywhere(codePoint)) return 2;
    static const int ambiguousColumns = MeasureAmbiguousColumns();
    return ambiguousColumns;
}
