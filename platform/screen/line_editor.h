// The line being typed on a laid-out screen: keys in, a line out. It keeps
// what was typed byte for byte, so the line goes on exactly as typed, and
// knows the columns each character takes for showing its end.
#pragma once

#include <string>
#include <vector>

class TerminalCharset;

class LineEditor {
public:
    // SPACE_ON_EMPTY and ENTER_ON_EMPTY come only where quick keys are asked
    // for: the key was pressed while nothing is typed. The scroll keys are
    // PgUp and PgDn (a page), Shift+Up and Shift+Down (a line) and End (back
    // to the newest line).
    enum class Outcome {
        EDITING,
        LINE,
        ENDED,
        SPACE_ON_EMPTY,
        ENTER_ON_EMPTY,
        PAGE_UP,
        PAGE_DOWN,
        LINE_UP,
        LINE_DOWN,
        NEWEST
    };

    // Takes the keys out of `keys` until a line is complete (Enter), the
    // input ends (Ctrl-D on an empty line), a quick key or a scroll key.
    Outcome Feed(std::string& keys, TerminalCharset& charset, bool quickKeys = false);
    // The bytes typed for the line; the editor is empty again.
    std::string TakeLine();
    // The end of the line that fits in `columns`, and the columns it takes.
    std::string ShownTail(int columns, int& used) const;
    bool Empty() const { return characters.empty(); }
    // Whether a key has changed the line since the last call.
    bool TakeChange();

private:
    struct Character {
        std::string typed;
        std::string shown;
        int columns;
    };
    bool TakeText(const std::string& keys, size_t at, TerminalCharset& charset, size_t& length);
    size_t TypedBytes() const;

    std::vector<Character> characters;
    bool changed = false;
    std::string pending;  // the start of a key that has not come whole yet
};
