#include "captured_console.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

CapturedConsole::CapturedConsole(bool terminal) {
    // A memory file rather than a pipe: a full pipe would cost output, and a
    // forked death-test child writes to the same file.
    outputFd = memfd_create("client-output", 0);
    EXPECT_GE(outputFd, 0);
    EXPECT_EQ(pipe(inputEnds), 0);
    console = new Console(outputFd, inputEnds[0], ConsoleOptions{terminal, "CP949"});
    previous = ReplaceStandardConsole(console);
}

CapturedConsole::~CapturedConsole() {
    ReplaceStandardConsole(previous);
    delete console;
    close(outputFd);
    close(inputEnds[0]);
    EndInput();
}

void CapturedConsole::Type(const std::string& bytes) {
    ASSERT_EQ(write(inputEnds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void CapturedConsole::EndInput() {
    if (inputEnds[1] >= 0) close(inputEnds[1]);
    inputEnds[1] = -1;
}

std::string CapturedConsole::TakeOutput() {
    console->Flush();
    std::string text;
    char chunk[4096];
    ssize_t got;
    while ((got = pread(outputFd, chunk, sizeof(chunk), readOffset)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
        readOffset += got;
    }
    return text;
}
