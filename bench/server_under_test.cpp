/*
 * Starts the server, waits for its banner, and then hands its console to a thread that drains it
 * until Stop. The `draining` flag tells both that the thread exists and that it should go on,
 * while `ended` carries back that the server exited by itself. Stop joins the thread first and
 * kills the server afterwards.
 */
#include "bench/server_under_test.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <system_error>

#include "bench/bench_host.h"
#include "bench/bench_output.h"

namespace {
constexpr int START_TIMEOUT_MILLISECONDS = 10000;
constexpr int DRAIN_SLICE_MILLISECONDS = 50;
constexpr int STOP_TIMEOUT_MILLISECONDS = 5000;
// The server prints its banner rule once it has bound and listens.
constexpr const char* BANNER_RULE = "===============================================================================";
}  // namespace

ServerUnderTest::~ServerUnderTest() { Stop(); }

bool ServerUnderTest::Start(const std::vector<std::string>& options) {
    std::string program = ProgramPath("bell_server");
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), options.begin(), options.end());
    std::error_code failure;
    if (!std::filesystem::exists(program, failure) || !process.Start(argv)) {
        PrintBenchLine("cannot start build/bell_server (is it built?)");
        return false;
    }
    if (!process.WaitForOutput(BANNER_RULE, START_TIMEOUT_MILLISECONDS)) {
        PrintBenchLine("build/bell_server did not come up");
        return false;
    }
    // Set before the thread starts, which would otherwise find it false and return at once.
    draining = true;
    drainer = std::thread(&ServerUnderTest::DrainConsole, this);
    return true;
}

bool ServerUnderTest::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop: there is no
    // thread left to join.
    if (!draining) return false;
    draining = false;
    drainer.join();
    // Read after the join and before the kill, so that the kill itself cannot pass for a server
    // that ended during the run.
    bool wasRunning = !ended;
    process.Signal(SIGKILL);
    process.Wait(STOP_TIMEOUT_MILLISECONDS);
    if (!wasRunning) PrintBenchLine("build/bell_server ended during the run");
    return wasRunning;
}

void ServerUnderTest::DrainConsole() {
    // Wait() reads the console while it waits; a result means the server is gone.
    while (draining) {
        // Short slices bound how long Stop waits in join: the flag is looked at again about every
        // 50 ms.
        if (process.Wait(DRAIN_SLICE_MILLISECONDS) >= 0) {
            ended = true;
            return;
        }
    }
}

long ServerUnderTest::ResidentKib() const { return ReadProcessStatusField(process.Pid(), "VmRSS"); }

long ServerUnderTest::ThreadCount() const { return ReadProcessStatusField(process.Pid(), "Threads"); }

bool ServerUnderTest::WaitForThreads(long threads, int milliseconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // An unknown count of -1 also stays below `threads`, so it is retried until the deadline.
    while (ThreadCount() < threads) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
