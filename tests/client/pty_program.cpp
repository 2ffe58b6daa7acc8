/*
 * Starts a program on a pseudo-terminal and plays the terminal for it. WaitFor polls in short
 * steps, and each read appends to the collected output and then answers new cursor queries.
 * Replies are therefore sent only while WaitFor runs, so a program waiting for one needs a WaitFor
 * call to go on.
 */
#include "tests/client/pty_program.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string POSITION_QUERY = "\033[6n";
// The probe was written at column 1: a wide terminal puts the cursor at 3.
const char* const WIDE_ANSWER = "\033[1;3R";
const char* const NARROW_ANSWER = "\033[1;2R";

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, int columns, int rows, Answer answer,
                       const std::vector<std::string>& environment)
    : answer(answer) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The child gets 0 and goes on to execv; a failure gives -1, which Started reports as false.
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid != 0) return;
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TERM", "xterm", 1);
    // Comes after the defaults so that an entry can replace them.
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execv(arguments[0], arguments.data());
    // Reached only when execv fails; leaves without running the exit handlers copied from the
    // test.
    _exit(127);
}

PtyProgram::~PtyProgram() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        // Collects the killed child, which would otherwise stay a zombie.
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
}

bool PtyProgram::Type(const std::string& keys) {
    return write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool PtyProgram::WaitFor(const std::string& needle, int milliseconds, size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (output.size() > from && output.find(needle, from) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        ReadAvailable(50);
    }
}

void PtyProgram::ReadAvailable(int milliseconds) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, milliseconds) <= 0) return;
    char chunk[4096];
    ssize_t got = read(master, chunk, sizeof(chunk));
    if (got > 0) output.append(chunk, static_cast<size_t>(got));
    AnswerQueries();
}

void PtyProgram::AnswerQueries() {
    // Searches the collected output, not the last chunk, so a query split over two reads is still
    // found.
    for (size_t at = output.find(POSITION_QUERY, answeredUpTo); at != std::string::npos;
         at = output.find(POSITION_QUERY, answeredUpTo)) {
        // Moving past the query first means that each one is answered once.
        answeredUpTo = at + POSITION_QUERY.size();
        if (answer != Answer::SILENT) Type(answer == Answer::WIDE ? WIDE_ANSWER : NARROW_ANSWER);
    }
}
