// The line being typed on a laid-out screen: keys in, a line out. It keeps
// what was typed byte for byte, so the line goes on exactly as typed, and
// knows the columns each character takes for showing its end.
#pragma once

#include <string>
#include <vector>

class TerminalCharset;

class LineEditor {
public:
    enum class Outcome { EDITING, LINE, ENDED };

    // Takes the keys out of `keys` until a line is complete (Enter) or the
    // input ends (Ctrl-D on an empty line).
    Outcome Feed(std::string& keys, TerminalCharset& charset);
    // The bytes typed for the line; the editor is empty again.
    std::string TakeLine();
    // The end of the line that fits in `columns`, and the columns it takes.
    std::string ShownTail(int columns, int& used) const;
    bool Empty() const { return characters.empty(); }

private:
    struct Character {
        std::string typed;
        std::string shown;
        int columns;
    };
    // How many bytes at `at` make one key or an escape sequence; 0 while it
    // is not complete yet.
    size_t KeyLength(const std::string& keys, size_t at) const;
    bool TakeText(const std::string& keys, size_t at, TerminalCharset& charset, size_t& length);
    size_t TypedBytes() const;

    std::vector<Character> characters;
    std::string pending;  // the start of a key that has not come whole yet
};
