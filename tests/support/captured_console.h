// The programs' standard console pointed at memory for a test: what the code
// under test writes lands as the exact CP949 bytes (or, as a terminal, with
// colour codes), and its keyboard is a pipe the test types into.
#pragma once

#include <string>

#include "platform/console/console.h"

class CapturedConsole {
public:
    explicit CapturedConsole(bool terminal = false);
    ~CapturedConsole();
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;

    void Type(const std::string& bytes);
    void EndInput();
    // Everything written so far.
    std::string Text() const;
    // Everything written since the last call.
    std::string TakeOutput();
    // Waits (a few seconds at most, so that a fault cannot hang the test)
    // until `needle` has been written `occurrences` times.
    bool WaitFor(const std::string& needle, int occurrences = 1) const;

private:
    std::string ReadFrom(long offset) const;

    int outputFd = -1;
    int inputEnds[2] = {-1, -1};
    long readOffset = 0;
    Console* console = nullptr;
    Console* previous = nullptr;
};
