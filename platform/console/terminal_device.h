// What the program asks of the terminal device itself: whether a descriptor
// is one, the window's size, keys one at a time without echo, and word of a
// window change. The terminal is given back as found however the program ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class ConsoleSink;

bool IsTerminal(int fd);

// The console window closes as this program ends: it was opened for this
// program alone (a Windows shortcut's console). A terminal on Linux outlives
// the programs in it.
bool ConsoleClosesWithThisProgram();

// The sink for everything written to `fd`.
std::unique_ptr<ConsoleSink> OpenConsoleSink(int fd);

// Keyboard bytes from `fd`: how many were read, 0 at the end of the input,
// -1 on failure.
long long ReadTerminal(int fd, char* buffer, size_t size);

// The descriptors of the standard console.
extern const int STANDARD_INPUT;
extern const int STANDARD_OUTPUT;

struct TerminalSize {
    int rows = 0;
    int columns = 0;
};

class TerminalDevice {
public:
    TerminalDevice(int inputFd, int outputFd) : inputFd(inputFd), outputFd(outputFd) {}
    ~TerminalDevice();
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Keyboard and screen are one terminal, and this process is in its
    // foreground (a background process that touched it would be stopped).
    bool Usable() const;
    bool Size(TerminalSize& size) const;

    // Keys as they are pressed, not echoed; Ctrl-C still ends the program and
    // Ctrl-Z is off. `restore` is written to the screen when a signal ends the
    // program, before the terminal's own settings come back.
    void TakeKeys(const std::string& restore);
    // The terminal's own settings again.
    void GiveBackKeys();

    enum class Wake { KEYS, WINDOW, QUIET, ENDED };
    // Waits up to `milliseconds` (-1: for ever) for keyboard bytes, appended
    // to `keys`, or for a change of the window's size.
    Wake Wait(int milliseconds, std::string& keys);

private:
    int inputFd;
    int outputFd;
    bool takingKeys = false;
    bool watchingWindow = false;
};
