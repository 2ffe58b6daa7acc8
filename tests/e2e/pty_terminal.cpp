/*
 * Runs a program on its own pseudo-terminal and gathers its raw output in one growing string. The
 * terminal is read only inside WaitFor, Output and the destructor, so the program may stall on a
 * full terminal buffer between calls. When forkpty fails, pid stays negative: Started tells the
 * test, and the destructor does nothing.
 */
#include "tests/e2e/pty_terminal.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

PtyTerminal::PtyTerminal(int columns, int rows, const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    pid = forkpty(&master, nullptr, nullptr, &size);
    // The parent, or a failed fork, leaves here; the rest runs in the child.
    if (pid != 0) return;
    // putenv keeps the pointer itself, which is fine here because `environment` outlives the call
    // to execvp.
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
}

PtyTerminal::~PtyTerminal() {
    if (pid <= 0) return;
    // Like a closed terminal window: the session is hung up.
    kill(-pid, SIGHUP);
    // The child leads its session, so -pid reaches its whole process group. It gets ten seconds to
    // end on the hangup before SIGKILL.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        // Keeps draining, so a program blocked on writing its last output can finish.
        ReadAvailable(50);
    }
    close(master);
}

bool PtyTerminal::Type(const std::string& bytes) {
    return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Pass an earlier Output().size() as `from` to match only what was written since.
bool PtyTerminal::WaitFor(const std::string& bytes, int milliseconds, size_t from) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        if (output.size() > from && output.find(bytes, from) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ReadAvailable(50);
    }
}

const std::string& PtyTerminal::Output() {
    ReadAvailable(0);
    return output;
}

void PtyTerminal::ReadAvailable(int milliseconds) {
    pollfd ready{master, POLLIN, 0};
    // The descriptor blocks, so a poll precedes each read. A hangup without data lacks POLLIN and
    // ends the loop.
    while (poll(&ready, 1, milliseconds) > 0 && (ready.revents & POLLIN)) {
        char buffer[4096];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return;
        output.append(buffer, static_cast<size_t>(got));
        // Only the first poll waits; later ones just empty the terminal.
        milliseconds = 0;
    }
}
