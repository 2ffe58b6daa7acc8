// The real bell_server watched from outside, the way an operator would see
// it: its console, its open descriptors and threads, the CPU time it uses.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/types.h>

#include "tests/e2e/e2e_support.h"

// The server's console line for a MSG_JOIN handled, in CP949.
extern const char* const JOIN_LINE;

class ServerProcess {
public:
    // Starts build/bell_server with these options, waits for its start-up
    // notices and the joins of the computer players it seats, and lets one
    // connection come and go.
    bool Start(const std::vector<std::string>& options);
    bool Running();
    pid_t Pid() const { return child.Pid(); }

    // Entries of /proc/PID/fd and /proc/PID/task.
    int CountDescriptors() const;
    int CountThreads() const;
    // User and system time the process has used so far.
    double CpuSeconds() const;
    // Lowers (or raises) the running server's soft descriptor limit.
    bool SetDescriptorLimit(rlim_t soft);

    // Reads the console, so that the server never blocks on a full pipe.
    void Pump();
    // What a sanitizer reported on the server's output, from its first line;
    // empty when none did.
    std::string SanitizerReport();
    // Everything the server printed so far, in CP949 like the tests' literals.
    std::string Console();
    // How often a CP949 text has appeared on the console so far.
    size_t Count(const char* cp949);
    // Waits, reading the console, until a text has appeared `times` times.
    bool WaitForCount(const char* cp949, size_t times, int milliseconds);
    // Waits, reading the console, until the descriptors and threads are
    // down (or up) to these numbers.
    bool WaitForCounts(int descriptors, int threads, int milliseconds);
    bool WaitForDescriptors(int descriptors, int milliseconds);

private:
    bool LetOneConnectionComeAndGo();
    // The names in a folder of /proc/PID.
    std::set<std::string> Entries(const std::string& folder) const;
    bool InSyscall(const std::string& task, int number) const;

    struct Tally {
        size_t scanned = 0;
        size_t count = 0;
    };
    ChildProcess child;
    std::map<std::string, Tally> tallies;
};

// Lets this test process and the server it starts hold as many descriptors as
// the system allows: the soft limit goes up to the hard one.
bool RaiseDescriptorLimit(rlim_t needed, std::string& why);
