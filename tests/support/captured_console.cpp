/*
 * Puts a console that writes to a memory file and reads from a pipe in the place of the standard
 * one, and the old one back at the end. Reading flushes the console and then takes the file from
 * an offset; waiting does this over and over.
 */
#include "tests/support/captured_console.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/captured_files.h"
#include "tests/support/occurrences.h"

namespace {

// Only a failing wait runs this long; a busy machine under wine has taken over
// five seconds to let a closed session print its leave lines.
constexpr std::chrono::milliseconds PATIENCE{20000};

}  // namespace

CapturedConsole::CapturedConsole(bool terminal) {
    outputFd = OpenMemoryFile();
    EXPECT_GE(outputFd, 0);
    EXPECT_TRUE(OpenPipe(inputEnds));
    console = new Console(outputFd, inputEnds[0], ConsoleOptions{terminal, "CP949"});
    previous = ReplaceStandardConsole(console);
}

CapturedConsole::~CapturedConsole() {
    // The old console returns before this one is deleted, so the standard console never points at
    // freed memory. The descriptors close only after the console that uses them is gone.
    ReplaceStandardConsole(previous);
    delete console;
    CloseFile(outputFd);
    CloseFile(inputEnds[0]);
    EndInput();
}

void CapturedConsole::Type(const std::string& bytes) {
    ASSERT_TRUE(WriteWhole(inputEnds[1], bytes));
}

void CapturedConsole::EndInput() {
    if (inputEnds[1] >= 0) CloseFile(inputEnds[1]);
    // Makes a second call do nothing, such as the destructor's after a test has ended the input
    // itself.
    inputEnds[1] = -1;
}

std::string CapturedConsole::ReadFrom(long offset) const {
    console->Flush();
    return ReadFileFrom(outputFd, offset);
}

std::string CapturedConsole::Text() const { return ReadFrom(0); }

std::string CapturedConsole::TakeOutput() {
    std::string text = ReadFrom(readOffset);
    readOffset += static_cast<long>(text.size());
    return text;
}

bool CapturedConsole::WaitFor(const std::string& needle, int occurrences) const {
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    // Counts over the whole text, so what TakeOutput has already handed out counts too.
    while (CountOccurrences(Text(), needle) < static_cast<size_t>(occurrences)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
