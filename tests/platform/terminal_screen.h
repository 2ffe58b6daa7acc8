// A small model of a UTF-8 terminal of a given width, to see what a user
// would see: it places characters by wcwidth(), wraps after the last column
// the way xterm does (only when a further character comes) and ignores
// escape sequences.
#pragma once

#include <clocale>
#include <string>
#include <vector>

class TerminalScreen {
public:
    explicit TerminalScreen(int width);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    void Feed(const std::string& utf8);
    // The text of every row, cells never written shown as spaces, trailing
    // ones and trailing empty rows left out.
    std::vector<std::string> Rows() const;
    // The columns of every row up to its last written cell.
    std::vector<int> RowColumns() const;

private:
    struct Cell {
        std::string text;  // empty for the right half of a wide character
        bool written = false;
    };
    void Put(const std::string& character, int columns);
    void NewLine();
    size_t SkipEscape(const std::string& bytes, size_t at) const;

    int width;
    locale_t utf8Locale;
    size_t row = 0;
    int column = 0;
    bool wrapPending = false;
    std::vector<std::vector<Cell>> cells;
};
