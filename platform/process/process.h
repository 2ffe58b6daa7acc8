// Programs this one starts, waits for and ends: the table's server and
// computer players, and the player's client in this console. Whatever way
// this program ends, what it started ends with it: on Linux every child asks
// the kernel for SIGTERM when its parent dies, on Windows every child is in a
// job object that ends its processes when this program's handle to it closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

enum class ChildConsole {
    // The player's program: this console's keyboard and screen, and its Ctrl-C.
    SHARED,
    // A program of the table: no keyboard, its output discarded, and the
    // console's Ctrl-C never reaches it (this program ends it instead).
    DETACHED,
};

class Process {
public:
    // Starts `program` (a path, as FindProgram gives it) with `arguments`
    // (CP949). Null when it cannot be started.
    static std::unique_ptr<Process> Start(const std::string& program, const std::vector<std::string>& arguments,
                                          ChildConsole console);
    // Ends the program if it still runs.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits at most `milliseconds` (-1: until it ends or an interruption
    // comes) for the program to end. True when it has ended.
    bool Wait(int milliseconds);
    // The exit code once it has ended (128 + the signal for a program a
    // signal ended on Linux).
    int ExitCode() const { return exitCode; }
    // Asks the program to end, gives it a few seconds, then ends it by force.
    void Stop();

private:
    struct Handle;
    explicit Process(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle;
    bool ended = false;
    int exitCode = -1;
};

// The program `name` (without ".exe") beside this program's own executable,
// else the first on PATH; empty when there is none.
std::string FindProgram(const std::string& name);

// From now on Ctrl-C, a closed console window or terminal and a request to
// end (SIGTERM) no longer end this program at once: they are noted for
// Interrupted(), and cut short any Wait and PauseUnlessInterrupted.
void CatchInterruptions();
bool Interrupted();
// Sleeps `milliseconds` unless an interruption comes first.
void PauseUnlessInterrupted(int milliseconds);

// Ends this program with `exitCode` at once, whatever its other threads are
// doing: no destructor and no library's farewell runs. Wine's ordinary exit
// ends the threads first and now and then kills the whole process for it, so
// that whoever waits for the program sees a kill instead of the code.
[[noreturn]] void EndProgramNow(int exitCode);
