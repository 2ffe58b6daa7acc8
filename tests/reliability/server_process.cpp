/*
 * Starts the server as a child process and measures it from outside, through its console output
 * and its entries under /proc. Start has to succeed before the counts mean anything, because it
 * also waits out the threads that appear only at start-up or with the first connection. The
 * waiting methods are polling loops that keep reading the console between checks, so the server
 * can go on printing while a test waits. Console texts arrive as CP949 literals and are converted
 * to UTF-8 before they are searched for.
 */
#include "tests/reliability/server_process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const int POLL_SYSCALL = 7;  // x86-64: where an idle session waits for bytes
// Also bounds the loops that sleep 1 ms a pass, where it counts passes rather than measured time.
const int WAIT_MS = 20000;

std::string ProcFile(pid_t pid, const std::string& leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

// How many computer players the options seat at the start.
size_t ComputerPlayers(const std::vector<std::string>& options) {
    auto option = std::find(options.begin(), options.end(), "--computer-players");
    // A missing option, or one that ends the list without a value, means no computer players, and
    // Start's wait for zero joins then succeeds at once.
    if (option == options.end() || option + 1 == options.end()) return 0;
    return static_cast<size_t>(std::atoi((option + 1)->c_str()));
}

}  // namespace

const char* const JOIN_LINE = "알림 : 클라이언트가 접속하였습니다 - ";

bool ServerProcess::Start(const std::vector<std::string>& options) {
    std::vector<std::string> argv{ProgramPath("bell_server")};
    argv.insert(argv.end(), options.begin(), options.end());
    // The computer players it seats start threads of their own, as late as a
    // busy machine runs them: once they have joined, the one new thread that
    // comes and goes is the connection's.
    return child.Start(argv) && child.WaitForOutput(ToUtf8("클라이언트의 접속을 기다리는 중입니다"), WAIT_MS) &&
           WaitForCount(JOIN_LINE, ComputerPlayers(options), WAIT_MS) && LetOneConnectionComeAndGo();
}

// The first session makes the runtime start what it then keeps (a sanitizer's
// helper thread), so counts are taken once one has come and gone: its thread
// is the new one that waits for bytes.
bool ServerProcess::LetOneConnectionComeAndGo() {
    // Taken before connecting, so that any task id not in this set belongs to a thread the
    // connection brought about.
    std::set<std::string> before = Entries("task");
    RawClient first;
    if (!first.Connect()) return false;
    std::string session;
    for (int waited = 0; session.empty() && waited < WAIT_MS; ++waited) {
        for (const std::string& task : Entries("task")) {
            if (before.count(task) == 0 && InSyscall(task, POLL_SYSCALL)) session = task;
        }
        usleep(1000);
    }
    first.Close();
    // With no session found this loop is skipped and the result is false; otherwise closing our
    // end must make that very thread disappear.
    for (int waited = 0; !session.empty() && waited < WAIT_MS; ++waited) {
        Pump();
        if (Entries("task").count(session) == 0) return true;
        usleep(1000);
    }
    return false;
}

std::set<std::string> ServerProcess::Entries(const std::string& folder) const {
    std::set<std::string> entries;
    DIR* directory = opendir(ProcFile(child.Pid(), folder).c_str());
    // A process that is gone yields an empty set, so the counts built on it become 0 rather than
    // an error.
    if (directory == nullptr) return entries;
    while (dirent* entry = readdir(directory)) {
        if (entry->d_name[0] != '.') entries.insert(entry->d_name);
    }
    closedir(directory);
    return entries;
}

bool ServerProcess::InSyscall(const std::string& task, int number) const {
    FILE* file = std::fopen(ProcFile(child.Pid(), "task/" + task + "/syscall").c_str(), "r");
    if (file == nullptr) return false;
    // The file starts with the system call's number only while the thread is blocked; for a
    // running thread it holds a word, the scan fails and the answer is false.
    int current = -1;
    bool read = std::fscanf(file, "%d", &current) == 1;
    std::fclose(file);
    return read && current == number;
}

bool ServerProcess::Running() { return child.Wait(0) < 0; }

int ServerProcess::CountDescriptors() const { return static_cast<int>(Entries("fd").size()); }

int ServerProcess::CountThreads() const { return static_cast<int>(Entries("task").size()); }

double ServerProcess::CpuSeconds() const {
    FILE* file = std::fopen(ProcFile(child.Pid(), "stat").c_str(), "r");
    if (file == nullptr) return -1;
    char line[4096] = {};
    size_t length = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    line[length] = '\0';
    // The command name in parentheses may hold blanks; the fields after it do not.
    const char* rest = std::strrchr(line, ')');
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    // Starred conversions are skipped and not counted, so 2 means that both user and system ticks
    // were read. With 100 ticks a second, 150 and 50 ticks give 2.0 seconds.
    if (rest == nullptr ||
        std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &userTicks,
                    &systemTicks) != 2) {
        return -1;
    }
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool ServerProcess::SetDescriptorLimit(rlim_t soft) {
    rlimit limit{};
    // The current limits are read first so that the hard limit is written back unchanged.
    if (prlimit(child.Pid(), RLIMIT_NOFILE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = soft;
    return prlimit(child.Pid(), RLIMIT_NOFILE, &limit, nullptr) == 0;
}

void ServerProcess::Pump() { child.Output(); }

std::string ServerProcess::SanitizerReport() {
    const std::string& output = child.Output();
    for (const char* mark : {"==ERROR: ", "WARNING: ThreadSanitizer", "runtime error: "}) {
        size_t at = output.find(mark);
        // When the mark is on the very first line, rfind returns npos and adding 1 wraps to 0, the
        // start of the output. The excerpt is cut at 4000 bytes.
        if (at != std::string::npos) return output.substr(output.rfind('\n', at) + 1, 4000);
    }
    return "";
}

std::string ServerProcess::Console() { return ToCp949(child.Output()); }

// Each text keeps its own tally, so a call searches only output that earlier calls have not
// settled. This relies on the output only ever growing at its end.
size_t ServerProcess::Count(const char* cp949) {
    std::string needle = ToUtf8(cp949);
    Tally& tally = tallies[needle];
    const std::string& output = child.Output();
    size_t at;
    while ((at = output.find(needle, tally.scanned)) != std::string::npos) {
        ++tally.count;
        tally.scanned = at + needle.size();
    }
    // A needle cut in half by the last read is found on the next call.
    if (output.size() >= needle.size() && tally.scanned < output.size() - needle.size() + 1) {
        tally.scanned = output.size() - needle.size() + 1;
    }
    return tally.count;
}

// Counts from the server's start, not from this call: to wait for one more occurrence, pass an
// earlier Count plus one.
bool ServerProcess::WaitForCount(const char* cp949, size_t times, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Count(cp949) < times) {
        if (Clock::now() > deadline) return false;
        usleep(200);
    }
    return true;
}

bool ServerProcess::WaitForCounts(int descriptors, int threads, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        Pump();
        // Both must match exactly in the same pass; a number that overshoots keeps the loop
        // waiting until the deadline.
        if (CountDescriptors() == descriptors && CountThreads() == threads) return true;
        if (Clock::now() > deadline) return false;
        usleep(1000);
    }
}

bool ServerProcess::WaitForDescriptors(int descriptors, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        Pump();
        if (CountDescriptors() == descriptors) return true;
        if (Clock::now() > deadline) return false;
        usleep(200);
    }
}

// Child processes inherit the limit, so this has to run before the server is started. `why` is
// written only on failure.
bool RaiseDescriptorLimit(rlim_t needed, std::string& why) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < needed) {
        why = "this test needs " + std::to_string(needed) + " descriptors; the hard limit allows " +
              std::to_string(limit.rlim_max);
        return false;
    }
    return true;
}
