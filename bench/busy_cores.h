// The processors of a loaded host: which ones the server may use, and busy
// loops that keep every one of them occupied while a measurement runs.
// Linux only, like the rest of the bench.
#pragma once

#include <atomic>
#include <sys/types.h>
#include <thread>
#include <vector>

class BusyCores {
public:
    // The last `count` processors this process may run on go to the
    // server; the first one to the bench itself. Empty when there are not
    // that many.
    static std::vector<int> ServerCores(int count);
    static int BenchCore();

    // Every thread of the process, and so every thread it starts later,
    // runs on these processors only.
    static bool PinProcess(pid_t pid, const std::vector<int>& cores);
    // The calling thread runs on these processors only.
    static bool PinThisThread(const std::vector<int>& cores);

    BusyCores() = default;
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    // One spinning thread pinned to each of the processors.
    void Start(const std::vector<int>& cores);
    void Stop();

private:
    std::vector<std::thread> loops;
    std::atomic<bool> spinning{false};
};
