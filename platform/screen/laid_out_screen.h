// A console's terminal laid out in place, once the program asks for it: the
// fixed area at the top, the messages scrolling below it and the typed line
// on the bottom row, fitted anew whenever the window changes, and the
// keyboard read a key at a time through the line editor while the layout
// stands. Where the window is too small, the terminal scrolls as a plain
// console and edits its lines itself.
//
// The caller holds the console's output lock around every call but
// ReadLine, which takes it itself around all it does but waiting.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/console/console.h"
#include "platform/console/terminal_device.h"
#include "platform/screen/fixed_area_text.h"
#include "platform/screen/screen_keyboard.h"

class ConsoleScreen;
class TerminalCharset;
class TerminalWriter;

class LaidOutScreen {
public:
    LaidOutScreen(TerminalWriter& writer, TerminalCharset& charset, int inputFd, int outputFd);
    ~LaidOutScreen();
    LaidOutScreen(const LaidOutScreen&) = delete;
    LaidOutScreen& operator=(const LaidOutScreen&) = delete;

    // Learns how wide the terminal shows characters of ambiguous width and
    // lays it out where it is large enough (see Console::LayOutScreen).
    // False where keyboard and screen are not one terminal in the foreground,
    // or a layout was asked for already.
    bool LayOut(int areaRows, int areaColumns, int fewestMessageRows, void (*redraw)());
    // A layout was asked for: the keyboard is read here from then on.
    bool Asked() const { return screen != nullptr; }
    // The fixed layout stands now.
    bool LaidOut() const;

    // The program's own text follows.
    void StartOwnText();
    // Writes out what the writer holds; the cursor rests on the typed line.
    void WriteOut();
    void ShowFixedArea(const FixedAreaText& text);
    // See Console::ShowFromFirstOf.
    void ShowFromFirstOf(int lines);
    // One line, a quick key or the end of the input, as Console::ReadInput
    // says; `raw` is the line as the terminal sent it.
    Console::Input ReadLine(std::mutex& outputLock, bool quickKeys, std::string& raw);
    // Gives the terminal back as it was found.
    void Close();

private:
    void ProbeAmbiguousWidth();
    void Fit();
    void DrawRun(const FixedAreaText::Run& run, int& shownAttribute);
    void DrawTypedLine();
    LineEditor::Outcome TakeEditedLine(bool quickKeys, std::string& raw);
    void ShowNewest();
    void EchoTypedLine(const std::string& typed);
    void Scroll(LineEditor::Outcome key);
    bool TakeInput(bool quickKeys, std::string& raw, Console::Input& input);

    TerminalWriter& writer;
    TerminalCharset& charset;
    TerminalDevice device;
    std::unique_ptr<ConsoleScreen> screen;
    void (*redraw)() = nullptr;
    ScreenKeyboard keyboard;
};
