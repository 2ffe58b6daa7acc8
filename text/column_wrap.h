// Lines broken the way a person reads them on a console of a given width:
// a word that would cross the right edge starts the next line, a space at
// the edge is where the line breaks, and only a word longer than a whole
// line is cut, before its first character past the edge. Korean words stay
// whole, since only spaces part words. A line that starts indented and
// sets its text in two columns (a gap of two spaces or more), as a usage
// text's options and their descriptions, goes on under its second column.
// Nothing breaks a line until something is written past its edge, so a full
// line followed by a line feed makes no blank line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ColumnWrap {
public:
    // The console every program's lines and pictures are laid out for.
    static constexpr int COLUMNS = 80;

    // One line's share of a word: the bytes to show, after a line break and
    // `indent` spaces when `newLine`.
    struct Part {
        bool newLine;
        int indent;
        std::string bytes;
    };

    // The next character of the word being written: `length` bytes that
    // the terminal shows in `columns` columns.
    void AddToWord(const char* bytes, size_t length, int columns);
    bool HoldsWord() const { return !word.empty(); }
    // The word held so far as it goes onto lines `lineColumns` wide; it is
    // held no more.
    std::vector<Part> TakeWord(int lineColumns);
    // A space after the words: false where it would stand past the edge,
    // where it is left out (the next word starts the next line).
    bool TakesSpace(int lineColumns);
    // The cursor is back at the start of a line.
    void StartLine();

private:
    struct Character {
        std::string bytes;
        int columns;
    };

    // Where the line's later text goes on: its second column once the word
    // now starting opens one.
    void NoteWordStart();
    void BreakLine(std::vector<Part>& parts);

    std::vector<Character> word;
    int wordColumns = 0;
    int column = 0;       // columns used on the current line
    int spaces = 0;       // spaces written since the line's last word
    int indent = 0;       // where the line's continuations start
    bool firstWord = true;
    bool secondColumnOpen = false;  // an indented line may yet open its second column
};
