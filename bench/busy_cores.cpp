/*
 * Chooses processors for the server and the bench, pins threads to them and keeps cores busy with
 * spinning threads. The choice reads the calling thread's current affinity, so ServerCores and
 * BenchCore must be asked before that thread pins itself, or they see only what it was pinned to.
 */
#include "bench/busy_cores.h"

#include <filesystem>
#include <sched.h>
#include <string>
#include <system_error>

namespace {

std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    }
    return cores;
}

bool PinTask(pid_t task, const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) CPU_SET(core, &set);
    return sched_setaffinity(task, sizeof(set), &set) == 0;
}

}  // namespace

std::vector<int> BusyCores::ServerCores(int count) {
    std::vector<int> allowed = AllowedCores();
    // One more for the bench's own players.
    if (static_cast<int>(allowed.size()) < count + 1) return {};
    return std::vector<int>(allowed.end() - count, allowed.end());
}

int BusyCores::BenchCore() {
    std::vector<int> allowed = AllowedCores();
    return allowed.empty() ? 0 : allowed.front();
}

bool BusyCores::PinProcess(pid_t pid, const std::vector<int>& cores) {
    std::error_code failure;
    bool pinned = false;
    // Linux keeps affinity per thread, so each task is pinned by itself. If the directory cannot
    // be opened the loop does not run and the result is false.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", failure)) {
        pid_t id = static_cast<pid_t>(std::stol(task.path().filename().string()));
        if (!PinTask(id, cores)) return false;
        pinned = true;
    }
    return pinned;
}

bool BusyCores::PinThisThread(const std::vector<int>& cores) { return PinTask(0, cores); }

BusyCores::~BusyCores() { Stop(); }

void BusyCores::Start(const std::vector<int>& cores) {
    // Set before the threads start, or a loop could find it false and end at once.
    spinning = true;
    for (int core : cores) {
        loops.emplace_back([this, core] {
            PinThisThread({core});
            while (spinning.load(std::memory_order_relaxed)) {
            }
        });
    }
}

void BusyCores::Stop() {
    // The flag must fall before the joins, which would otherwise wait forever. A second call finds
    // no loops and does nothing.
    spinning = false;
    for (std::thread& loop : loops) loop.join();
    loops.clear();
}
