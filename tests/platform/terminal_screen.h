// A small model of a UTF-8 terminal of a given width, to see what a user
// would see: it places characters by wcwidth() (or, for a terminal that shows
// ambiguous-width characters wide, every character beyond ASCII in two
// columns), wraps after the last column the way xterm does (only when a
// further character comes), moves the cursor to a row and column and erases
// to the end of a line as asked, and ignores every other escape sequence.
#pragma once

#include <clocale>
#include <string>
#include <vector>

class TerminalScreen {
public:
    explicit TerminalScreen(int width, bool ambiguousWide = false);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void Feed(const std::string& utf8);
    // The text of every row, cells never written shown as spaces, trailing
    // ones and trailing empty rows left out.
    std::vector<std::string> Rows() const;
    // The columns of every row up to its last written cell.
    std::vector<int> RowColumns() const;
    // The character that starts at each column of a row ("" for the right
    // half of a wide one, " " for a cell never written).
    std::vector<std::string> RowCells(size_t row) const;

private:
    struct Cell {
        std::string text;  // empty for the right half of a wide character
        bool written = false;
    };
    void Put(const std::string& character, int columns);
    void NewLine();
    size_t Escape(const std::string& bytes, size_t at);
    int Columns(wchar_t character) const;

    int width;
    bool ambiguousWide;
    locale_t utf8Locale;
    size_t row = 0;
    int column = 0;
    bool wrapPending = false;
    std::vector<std::vector<Cell>> cells;
};
