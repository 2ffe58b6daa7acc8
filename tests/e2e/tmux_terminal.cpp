/*
 * Drives a tmux server through shell commands, each built from the prefix kept in `tmux`, which
 * fixes the socket. The constructor starts a detached session called test, the other methods
 * address it by that name, and the destructor kills the server. WaitFor polls Capture until the
 * text shows. The free functions turn captured text into lines or plain characters.
 */
#include "tests/e2e/tmux_terminal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// Single quotes stop the shell from expanding spaces, $ and the like; the text must not contain a
// single quote itself.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool Succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

// kill-server returns before the old server has let go of its socket, so a
// terminal that reused the name could reach the dying server ("server exited
// unexpectedly"); every terminal of a process gets a socket of its own.
std::string NextSocketName(const std::string& label) {
    // The process id keeps test processes apart, the counter the terminals within one: label
    // "table" in process 712 gives table-712-0, then table-712-1.
    static std::atomic<unsigned> made{0};
    return label + "-" + std::to_string(getpid()) + "-" + std::to_string(made++);
}

}  // namespace

std::string RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty result can therefore mean a command that could not be started as well as one that
    // printed nothing.
    if (pipe == nullptr) return output;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, got);
    pclose(pipe);
    return output;
}

bool TmuxTerminal::Available() { return Succeeds("tmux -V >/dev/null 2>&1"); }

// `-f /dev/null` keeps the user's tmux configuration out. `-d` starts the session without
// attaching, so the test needs no terminal, and the size comes from -x and -y.
TmuxTerminal::TmuxTerminal(const std::string& label, int columns, const std::string& command, int rows)
    : tmux("env LANG=C.UTF-8 LC_ALL= TERM=xterm-256color tmux -u -f /dev/null -L " + NextSocketName(label) + " ") {
    started = Succeeds(tmux + "new-session -d -s test -x " + std::to_string(columns) + " -y " +
                       std::to_string(rows) + " " + Quoted(command));
}

TmuxTerminal::~TmuxTerminal() { Succeeds(tmux + "kill-server 2>/dev/null"); }

bool TmuxTerminal::Type(const std::string& utf8Line) { return TypeKeys(utf8Line) && Press("Enter"); }

bool TmuxTerminal::TypeKeys(const std::string& utf8) {
    // With -l the word Enter is typed as five letters; Press omits it so that tmux looks the key
    // name up.
    return Succeeds(tmux + "send-keys -t test -l " + Quoted(utf8));
}

bool TmuxTerminal::Press(const std::string& key) { return Succeeds(tmux + "send-keys -t test " + key); }

std::string TmuxTerminal::Capture(bool colours) {
    // The capture reaches at most 2000 lines back into the history; older output is not in it.
    return RunCommand(tmux + "capture-pane -p -S -2000 -t test " + (colours ? "-e" : "-J") + " 2>/dev/null");
}

std::string TmuxTerminal::Visible(bool colours) {
    return RunCommand(tmux + "capture-pane -p -t test" + (colours ? " -e" : "") + " 2>/dev/null");
}

bool TmuxTerminal::Resize(int columns, int rows) {
    return Succeeds(tmux + "resize-window -t test -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxTerminal::WaitFor(const std::string& utf8, int milliseconds, size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::string screen = Capture();
        // `from` is a byte offset into the capture, such as the size of an earlier one. The look
        // comes before the deadline check, so even a wait of 0 ms looks once.
        if (screen.size() > from && screen.find(utf8, from) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string StripEscapes(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\033') {
            plain.push_back(text[i]);
            continue;
        }
        // Steps over ESC and the byte after it, because the '[' of a colour sequence would itself
        // pass as a final byte. In "\033[31mA" the search starts at '3', stops at 'm', and 'A' is
        // kept. An unfinished sequence is dropped up to the end of the text.
        size_t end = i + 2;
        while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) ++end;
        i = end;
    }
    return plain;
}

std::vector<std::string> CaptureLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last line end is left out: "a\n\nb" gives "a" and an empty line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
