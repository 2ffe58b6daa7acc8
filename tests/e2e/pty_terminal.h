// A program on a pseudo-terminal of its own, its output kept as the raw bytes
// it wrote: for a locale whose charset a tmux terminal would not show.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class PtyTerminal {
public:
    // Starts argv[0] (looked up on PATH) as the leader of a new session on a
    // terminal of `columns` x `rows`; `environment` entries ("NAME=value")
    // are added to the test's own environment.
    PtyTerminal(int columns, int rows, const std::vector<std::string>& argv,
                const std::vector<std::string>& environment);
    ~PtyTerminal();  // hangs the terminal up and waits for the program
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    bool Started() const { return pid > 0; }
    // Bytes as if typed.
    bool Type(const std::string& bytes);
    // Waits at most `milliseconds` for `bytes` to appear in the output after
    // its first `from` bytes.
    bool WaitFor(const std::string& bytes, int milliseconds, size_t from = 0);
    const std::string& Output();  // everything written so far

private:
    void ReadAvailable(int milliseconds);
    pid_t pid = -1;
    int master = -1;
    std::string output;
};
