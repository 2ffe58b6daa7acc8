// The keyboard of a laid-out screen: keys one at a time through the line
// editor while the fixed layout stands, whole lines from the terminal's own
// line editing while the window is too small for it, and what was typed
// carried over when the one gives way to the other.
#pragma once

#include <string>

#include "platform/screen/line_editor.h"

class TerminalCharset;

class ScreenKeyboard {
public:
    enum class Result { LINE, WAITING, ENDED };

    // Bytes from the terminal, appended as they come.
    std::string& Keys() { return keys; }
    void InputEnded() { ended = true; }

    // A line typed through the editor: `typed` as the keys came, `shown` as
    // the screen shows it; or the key that came first of those the editor
    // does not type (EDITING while none has come).
    LineEditor::Outcome TakeEdited(TerminalCharset& charset, bool quickKeys, std::string& typed, std::string& shown);
    // Whether the keys taken since the last call changed the line being typed.
    bool LineChanged() { return editor.TakeChange(); }
    // A line the terminal has edited itself.
    Result TakeWhole(std::string& raw);
    // The end of the line being edited that fits in `columns`.
    std::string ShownTail(int columns) const;

    // The editor goes away: what it holds starts the next whole line, and
    // is returned to be shown where the terminal's own echo will go on.
    std::string CarryOver();
    // The editor is back: it takes what was carried over first.
    void TakeBack();

private:
    LineEditor editor;
    std::string keys;
    std::string carried;
    bool ended = false;
};
