// A console for the client's code under test: what it writes lands in memory
// as the exact CP949 bytes (or, as a terminal, with colour codes), and its
// keyboard is a pipe the test types into.
#pragma once

#include <string>

#include "platform/console.h"

class CapturedConsole {
public:
    explicit CapturedConsole(bool terminal = false);
    ~CapturedConsole();
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;

    void Type(const std::string& bytes);
    void EndInput();
    // Everything written since the last call, flushed first.
    std::string TakeOutput();

private:
    int outputFd = -1;
    int inputEnds[2] = {-1, -1};
    long readOffset = 0;
    Console* console = nullptr;
    Console* previous = nullptr;
};
