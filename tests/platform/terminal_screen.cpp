/*
 * Replays terminal output into a grid of cells that can be read back as text, widths or single
 * cells. Feed splits the bytes into escape sequences, control bytes and characters; a character
 * gets its width from Columns and is stored by Put. Escape, NewLine and Put move one shared cursor
 * and keep its row an existing line of the grid.
 */
#include "tests/platform/terminal_screen.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

TerminalScreen::TerminalScreen(int width, bool ambiguousWide)
    : width(width), ambiguousWide(ambiguousWide), utf8Locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))), cells(1) {}

TerminalScreen::~TerminalScreen() {
    if (utf8Locale != static_cast<locale_t>(0)) freelocale(utf8Locale);
}

void TerminalScreen::Feed(const std::string& utf8) {
    // mbrtowc() and wcwidth() follow the thread's locale, so it is switched for this call and put
    // back at the end.
    locale_t previous = uselocale(utf8Locale);
    size_t at = 0;
    while (at < utf8.size()) {
        char byte = utf8[at];
        if (byte == '\033') {
            at = Escape(utf8, at);
            continue;
        }
        if (byte == '\r') {
            column = 0;
            wrapPending = false;
        } else if (byte == '\n') {
            NewLine();
            // A full line leaves column equal to width: at width 80 this takes 80 back to 79, so a
            // narrow character fits without wrapping again.
            column = std::min(column, width - 1);
        }
        // Where char is signed, the bytes of a multibyte character are negative and would be
        // skipped here without the cast.
        if (static_cast<unsigned char>(byte) < 0x20) {
            ++at;
            continue;
        }
        mbstate_t shift{};
        wchar_t character = 0;
        size_t used = mbrtowc(&character, utf8.data() + at, utf8.size() - at, &shift);
        if (used == 0 || used > utf8.size() - at) used = 1;  // a broken byte shows as one column
        Put(utf8.substr(at, used), Columns(character));
        at += used;
    }
    uselocale(previous);
}

int TerminalScreen::Columns(wchar_t character) const {
    int columns = wcwidth(character);
    if (ambiguousWide && character >= 0x80) return 2;
    return columns < 1 ? 1 : columns;
}

// Returns the index after the final byte, or one past the end for a sequence cut short, which ends
// Feed's loop. "ESC[12;5H" gives row 11, column 4.
size_t TerminalScreen::Escape(const std::string& bytes, size_t at) {
    size_t next = at + 1;
    bool control = next < bytes.size() && bytes[next] == '[';
    if (control) ++next;
    size_t parameters = next;
    while (next < bytes.size() && !(bytes[next] >= 0x40 && bytes[next] <= 0x7E)) ++next;
    if (!control || next >= bytes.size()) return next + 1;
    std::string numbers = bytes.substr(parameters, next - parameters);
    if (bytes[next] == 'H') {
        // sscanf leaves a missing number at 1, so a bare "ESC[H" goes to the top left.
        int toRow = 1;
        int toColumn = 1;
        std::sscanf(numbers.c_str(), "%d;%d", &toRow, &toColumn);
        row = static_cast<size_t>(std::max(toRow, 1) - 1);
        if (cells.size() <= row) cells.resize(row + 1);
        column = std::min(std::max(toColumn, 1) - 1, width - 1);
        wrapPending = false;
    } else if (bytes[next] == 'K' && numbers.empty() && cells[row].size() > static_cast<size_t>(column)) {
        cells[row].resize(column);
    }
    return next + 1;
}

void TerminalScreen::NewLine() {
    ++row;
    if (cells.size() <= row) cells.resize(row + 1);
    wrapPending = false;
}

void TerminalScreen::Put(const std::string& character, int columns) {
    // At width 80 a wide character at column 79 would need 81 columns, so it wraps and leaves the
    // last cell as it was.
    if (wrapPending || column + columns > width) {
        NewLine();
        column = 0;
    }
    std::vector<Cell>& line = cells[row];
    if (line.size() < static_cast<size_t>(column + columns)) line.resize(column + columns);
    line[column] = Cell{character, true};
    // Right halves count as written, so Rows adds no space for them.
    for (int half = 1; half < columns; ++half) line[column + half] = Cell{"", true};
    column += columns;
    wrapPending = column >= width;
}

std::vector<std::string> TerminalScreen::Rows() const {
    std::vector<std::string> rows;
    for (const std::vector<Cell>& line : cells) {
        std::string text;
        for (const Cell& cell : line) text += cell.written ? cell.text : " ";
        rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::vector<int> TerminalScreen::RowColumns() const {
    std::vector<int> columns;
    for (const std::vector<Cell>& line : cells) columns.push_back(static_cast<int>(line.size()));
    while (!columns.empty() && columns.back() == 0) columns.pop_back();
    return columns;
}

std::vector<std::string> TerminalScreen::RowCells(size_t at) const {
    std::vector<std::string> texts;
    // Rows the cursor never reached give an empty list.
    if (at >= cells.size()) return texts;
    for (const Cell& cell : cells[at]) texts.push_back(cell.written ? cell.text : " ");
    return texts;
}
