// The real build/bell_server as a child process. Its console goes to a pipe
// that a thread of ours keeps draining, as a terminal would: a full pipe
// would block the server in the middle of a relay.
#pragma once

#include <atomic>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"

class ServerUnderTest {
public:
    ServerUnderTest() = default;
    ~ServerUnderTest();
    ServerUnderTest(const ServerUnderTest&) = delete;
    ServerUnderTest& operator=(const ServerUnderTest&) = delete;

    // Starts the server with these options and returns once it listens.
    bool Start(const std::vector<std::string>& options);
    // Ends the server; true when it was still running until then.
    bool Stop();
    // From /proc: resident memory in KiB and number of threads, -1 when unknown.
    long ResidentKib() const;
    long ThreadCount() const;
    // Waits until the server runs at least `threads` threads.
    bool WaitForThreads(long threads, int milliseconds) const;
    pid_t Pid() const { return process.Pid(); }

private:
    void DrainConsole();

    ChildProcess process;
    std::thread drainer;
    std::atomic<bool> draining{false};
    std::atomic<bool> ended{false};
};
