// A real terminal for a test: a tmux server of its own (its own socket, in
// the test's network namespace) whose one window runs a command in UTF-8.
#pragma once

#include <string>
#include <vector>

// The standard output of a shell command.
std::string RunCommand(const std::string& command);
// The lines of a capture, each without its line end.
std::vector<std::string> CaptureLines(const std::string& text);

class TmuxTerminal {
public:
    // True when tmux can be run here.
    static bool Available();

    TmuxTerminal(const std::string& label, int columns, const std::string& command, int rows = 50);
    ~TmuxTerminal();  // ends the tmux server and what runs in it
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    bool Started() const { return started; }
    // A line of UTF-8 text followed by Enter.
    bool Type(const std::string& utf8Line);
    // UTF-8 text typed, without Enter.
    bool TypeKeys(const std::string& utf8);
    // A key by its tmux name, such as C-d.
    bool Press(const std::string& key);
    // The screen and its history in UTF-8, with wrapped lines joined;
    // with `colours`, the colours as escape sequences and lines as shown.
    std::string Capture(bool colours = false);
    // Only what the window shows now, one line a row.
    std::string Visible(bool colours = false);
    bool Resize(int columns, int rows);
    // Waits until `utf8` shows on the screen after its first `from` bytes.
    bool WaitFor(const std::string& utf8, int milliseconds, size_t from = 0);

private:
    std::string tmux;
    bool started = false;
};

// `text` without its escape sequences.
std::string StripEscapes(const std::string& text);
