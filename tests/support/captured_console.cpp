#include "tests/support/captured_console.h"

#include <chrono>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr std::chrono::milliseconds PATIENCE{5000};

int CountOccurrences(const std::string& text, const std::string& needle) {
    int found = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++found;
    return found;
}

}  // namespace

CapturedConsole::CapturedConsole(bool terminal) {
    // A memory file rather than a pipe: a full pipe would block the code under
    // test, and a forked death-test child writes to the same file.
    outputFd = memfd_create("captured-console", 0);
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

std::string CapturedConsole::ReadFrom(long offset) const {
    console->Flush();
    std::string text;
    char chunk[4096];
    ssize_t got;
    while ((got = pread(outputFd, chunk, sizeof(chunk), offset)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
        offset += got;
    }
    return text;
}

std::string CapturedConsole::Text() const { return ReadFrom(0); }

std::string CapturedConsole::TakeOutput() {
    std::string text = ReadFrom(readOffset);
    readOffset += static_cast<long>(text.size());
    return text;
}

bool CapturedConsole::WaitFor(const std::string& needle, int occurrences) const {
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (CountOccurrences(Text(), needle) < occurrences) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
