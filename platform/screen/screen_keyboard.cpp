/*
 * Delivers typed lines from the byte buffer `keys` in two ways: through the line editor, or split
 * at line feeds when the terminal does the editing. CarryOver and TakeBack move an unfinished line
 * between the two by way of `carried`.
 */
#include "platform/screen/screen_keyboard.h"

#include <limits>

#include "platform/screen/ansi_screen.h"

LineEditor::Outcome ScreenKeyboard::TakeEdited(TerminalCharset& charset, bool quickKeys, std::string& typed,
                                               std::string& shown) {
    LineEditor::Outcome outcome = editor.Feed(keys, charset, quickKeys);
    if (outcome != LineEditor::Outcome::EDITING && outcome != LineEditor::Outcome::LINE) return outcome;
    // Input that ends inside a line still delivers that line, as a terminal's own would.
    if (outcome == LineEditor::Outcome::LINE || (ended && !editor.Empty())) {
        // The shown text is read first, because TakeLine empties the editor.
        shown = ShownTail(std::numeric_limits<int>::max());
        typed = editor.TakeLine();
        return LineEditor::Outcome::LINE;
    }
    return ended ? LineEditor::Outcome::ENDED : LineEditor::Outcome::EDITING;
}

// An answer to the cursor position query that came too late is no part of
// the line.
ScreenKeyboard::Result ScreenKeyboard::TakeWhole(std::string& raw) {
    size_t end = keys.find('\n');
    bool partLeft = !keys.empty() || !carried.empty();
    // Without a line feed the remainder counts as a line only once the input has ended.
    if (end == std::string::npos && !(ended && partLeft)) return ended ? Result::ENDED : Result::WAITING;
    // With "he" carried over and "llo\nx" in `keys`, the line is "hello" and "x" stays for the
    // next call.
    raw = carried + keys.substr(0, end);
    keys.erase(0, end == std::string::npos ? end : end + 1);
    carried.clear();
    int row = 0;
    int column = 0;
    // Repeats because more than one late answer may stand in the line.
    while (ansi::TakeCursorPosition(raw, row, column)) {
    }
    return Result::LINE;
}

std::string ScreenKeyboard::ShownTail(int columns) const {
    int used = 0;
    return editor.ShownTail(columns, used);
}

std::string ScreenKeyboard::CarryOver() {
    std::string shown = ShownTail(std::numeric_limits<int>::max());
    carried = editor.TakeLine();
    return shown;
}

void ScreenKeyboard::TakeBack() {
    // Carried text was typed before anything now in `keys`, so it goes in front and the editor
    // takes it as if typed again.
    keys.insert(0, carried);
    carried.clear();
}
