#include "platform/console/console_painter.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/console/console_widths.h"
#include "platform/console/wide_text.h"
#include "text/ansi_colour.h"

namespace {

constexpr char ESCAPE = 0x1B;
constexpr unsigned short NORMAL = NORMAL_ATTRIBUTE;

// Console colour bits (blue 1, green 2, red 4) and ANSI colour numbers (red
// 1, green 2, blue 4) are each other's mirror.
int MirroredColourBits(int bits) { return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0); }

std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers;
    for (size_t start = 0; start <= parameters.size();) {
        size_t end = parameters.find(';', start);
        if (end == std::string::npos) end = parameters.size();
        numbers.push_back(std::atoi(parameters.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return numbers;
}

// The attribute a colour sequence of AnsiColourSequence's kind stands for.
unsigned short AttributeOf(const std::string& parameters, unsigned short attribute) {
    for (int number : Numbers(parameters)) {
        if (number == 0) attribute = NORMAL;
        if (number >= 30 && number <= 37) attribute = (attribute & 0xF0) | MirroredColourBits(number - 30);
        if (number >= 90 && number <= 97) attribute = (attribute & 0xF0) | 8 | MirroredColourBits(number - 90);
        if (number >= 40 && number <= 47) attribute = (attribute & 0x0F) | MirroredColourBits(number - 40) << 4;
        if (number >= 100 && number <= 107) attribute = (attribute & 0x0F) | (8 | MirroredColourBits(number - 100)) << 4;
    }
    return attribute;
}

void WriteWide(HANDLE console, const wchar_t* text, size_t length) {
    while (length > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, text, static_cast<DWORD>(length), &written, nullptr) || written == 0) return;
        text += written;
        length -= written;
    }
}

}  // namespace

void ConsolePainter::Write(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find(ESCAPE, at);
        if (end == std::string::npos) end = bytes.size();
        if (end > at) Text(Cp949ToWide(bytes.data() + at, end - at));
        at = end < bytes.size() ? Sequence(bytes, end) : end;
    }
    if (painting) PaintChanged();
}

void ConsolePainter::SetAttribute(int newAttribute) {
    attribute = static_cast<unsigned short>(newAttribute);
    if (!painting) SetConsoleTextAttribute(handle, attribute);
}

// The sequence at `at`; returns where the text after it starts.
size_t ConsolePainter::Sequence(const std::string& bytes, size_t at) {
    if (at + 1 >= bytes.size()) return bytes.size();
    char kind = bytes[at + 1];
    if (kind == '7' || kind == '8') {
        if (kind == '7')
            saved = cursor;
        else
            cursor = saved;
        return at + 2;
    }
    if (kind != '[') return at + 2;
    size_t end = at + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end >= bytes.size()) return bytes.size();
    Control(bytes[end], bytes.substr(at + 2, end - at - 2));
    return end + 1;
}

void ConsolePainter::Control(char final, const std::string& parameters) {
    std::vector<int> numbers = Numbers(parameters);
    switch (final) {
        case 'm':
            SetAttribute(AttributeOf(parameters, attribute));
            break;
        case 'H':
            MoveTo(numbers.size() >= 1 ? numbers[0] : 1, numbers.size() >= 2 ? numbers[1] : 1);
            break;
        case 'J':
            if (parameters == "2") EraseScreen();
            break;
        case 'K':
            if (painting && (parameters.empty() || parameters == "0")) {
                rows[cursor.row].resize(std::min(cursor.index, rows[cursor.row].size()));
                changed[cursor.row] = true;
            }
            break;
        case 'r':
            if (parameters.empty()) {
                // The whole screen scrolls again: the console's own scrolling from here on.
                if (painting) PaintChanged();
                painting = false;
                SetConsoleTextAttribute(handle, attribute);
            } else if (painting && numbers.size() == 2) {
                regionTop = std::max(0, std::min(numbers[0] - 1, static_cast<int>(rows.size()) - 1));
                regionBottom = std::max(regionTop, std::min(numbers[1] - 1, static_cast<int>(rows.size()) - 1));
                cursor = Place{};
            }
            break;
        case 'l':
        case 'h':
            if (parameters == "?7") wraps = final == 'h';
            break;
        default:
            break;  // the position query: the console is asked through its own calls instead
    }
}

void ConsolePainter::Text(const std::wstring& text) {
    if (!painting) {
        Plain(text);
        return;
    }
    for (wchar_t character : text) {
        if (character == L'\r')
            cursor.index = 0;
        else if (character == L'\n')
            LineFeed();
        else if (character >= L' ' && character != 0x7F)
            Put(character);
    }
}

// A character that does not fit at the end of a row starts the next one
// while lines wrap, and is left out while they do not.
void ConsolePainter::Put(wchar_t character) {
    Row& row = rows[cursor.row];
    row.resize(std::min(cursor.index, row.size()));
    int used = 0;
    for (const Cell& cell : row) used += ConsoleColumns(cell.character);
    if (used + ConsoleColumns(character) > width) {
        if (!wraps) return;
        LineFeed();
    }
    Row& target = rows[cursor.row];
    target.resize(std::min(cursor.index, target.size()));
    target.push_back(Cell{character, attribute});
    cursor.index = target.size();
    changed[cursor.row] = true;
}

void ConsolePainter::LineFeed() {
    cursor.index = 0;
    if (cursor.row == regionBottom)
        ScrollRegion();
    else if (cursor.row + 1 < static_cast<int>(rows.size()))
        ++cursor.row;
}

// The region's rows move up one, in the console as here; a row that was
// still to be written out moves with its content.
void ConsolePainter::ScrollRegion() {
    if (regionBottom > regionTop) {
        SMALL_RECT moved = {left, static_cast<SHORT>(top + regionTop + 1), static_cast<SHORT>(left + width - 1),
                            static_cast<SHORT>(top + regionBottom)};
        COORD destination = {left, static_cast<SHORT>(top + regionTop)};
        CHAR_INFO fill;
        fill.Char.UnicodeChar = L' ';
        fill.Attributes = NORMAL;
        ScrollConsoleScreenBufferW(handle, &moved, nullptr, destination, &fill);
        for (int row = regionTop; row < regionBottom; ++row) {
            rows[row] = rows[row + 1];
            changed[row] = changed[row + 1];
            shown[row] = shown[row + 1];
        }
        shown[regionBottom].clear();  // the console filled it
    }
    rows[regionBottom].clear();
    changed[regionBottom] = false;
    Blank(regionBottom);
}

void ConsolePainter::MoveTo(int row, int column) {
    if (!painting) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(handle, &info)) return;
        COORD place = {static_cast<SHORT>(info.srWindow.Left + column - 1), static_cast<SHORT>(info.srWindow.Top + row - 1)};
        SetConsoleCursorPosition(handle, place);
        return;
    }
    cursor.row = std::max(0, std::min(row - 1, static_cast<int>(rows.size()) - 1));
    cursor.index = 0;
    int used = 0;
    for (const Cell& cell : rows[cursor.row]) {
        if (used >= column - 1) break;
        used += ConsoleColumns(cell.character);
        ++cursor.index;
    }
}

// The laid-out screen starts: the window as it is now, blank.
void ConsolePainter::EraseScreen() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(handle, &info)) return;
    painting = true;
    left = info.srWindow.Left;
    top = info.srWindow.Top;
    width = info.srWindow.Right - info.srWindow.Left + 1;
    int height = info.srWindow.Bottom - info.srWindow.Top + 1;
    rows.assign(static_cast<size_t>(height), Row());
    changed.assign(static_cast<size_t>(height), false);
    shown.assign(static_cast<size_t>(height), Row());
    for (int row = 0; row < height; ++row) BlankFrom(row, 0);
    cursor = Place{};
    saved = Place{};
    regionTop = 0;
    regionBottom = height - 1;
}

void ConsolePainter::Blank(int row) {
    if (shown[row].empty()) return;
    BlankFrom(row, 0);
    shown[row].clear();
}

void ConsolePainter::BlankFrom(int row, int column) {
    if (column >= width) return;
    COORD start = {static_cast<SHORT>(left + column), static_cast<SHORT>(top + row)};
    DWORD filled = 0;
    FillConsoleOutputCharacterW(handle, L' ', static_cast<DWORD>(width - column), start, &filled);
    FillConsoleOutputAttribute(handle, NORMAL, static_cast<DWORD>(width - column), start, &filled);
}

// The cursor's row goes out last, so that the console's cursor ends where
// the screen's stands, however wide the characters before it are.
void ConsolePainter::PaintChanged() {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        if (changed[row] && row != cursor.row) PaintRow(row, false);
    PaintRow(cursor.row, true);
    SetConsoleTextAttribute(handle, attribute);
}

// A row is written out whole from its first column over what the console
// shows, and only what lies past its end blanked after it: a table drawn
// again never shows a row blank or half drawn on the way, and a row that
// comes out as the console shows it already is not written at all.
void ConsolePainter::PaintRow(int row, bool withCursor) {
    changed[row] = false;
    const Row& cells = rows[row];
    if (!withCursor && cells == shown[row]) return;
    COORD start = {left, static_cast<SHORT>(top + row)};
    SetConsoleCursorPosition(handle, start);
    COORD cursorPlace = start;
    std::wstring run;
    int columns = 0;
    for (size_t i = 0; i <= cells.size(); ++i) {
        bool atCursor = withCursor && i == cursor.index;
        bool runEnds = i == cells.size() || atCursor || (!run.empty() && cells[i].attribute != cells[i - 1].attribute);
        if (runEnds && !run.empty()) {
            SetConsoleTextAttribute(handle, cells[i - 1].attribute);
            WriteWide(handle, run.data(), run.size());
            run.clear();
        }
        if (atCursor) {
            CONSOLE_SCREEN_BUFFER_INFO info;
            if (GetConsoleScreenBufferInfo(handle, &info)) cursorPlace = info.dwCursorPosition;
        }
        if (i == cells.size()) break;
        run.push_back(cells[i].character);
        columns += ConsoleColumns(cells[i].character);
    }
    if (!shown[row].empty()) BlankFrom(row, columns);
    shown[row] = cells;
    if (withCursor) SetConsoleCursorPosition(handle, cursorPlace);
}

void ConsolePainter::Plain(const std::wstring& text) { WriteWide(handle, text.data(), text.size()); }
