/*
 * Runs end-to-end tests against real programs over real TCP: it isolates the network, starts and
 * watches child processes, and speaks the game's fixed-size records as a bare client.
 * EnterTestNetwork gives the test either its own loopback or an exclusive turn on the host's. A
 * child's stdout and stderr flow through one pipe into a buffer that the waiting calls fill and
 * search. The client gathers socket bytes until a whole GameMessage is there. Timed calls turn
 * their milliseconds into a steady-clock deadline once, so repeated short waits share one limit.
 */
#include "tests/e2e/e2e_support.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/named_record.h"
#include "tests/support/occurrences.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever". A remainder under one
// millisecond also counts as 0.
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool BringLoopbackUp() {
    int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    // The flags just read are extended, not replaced, so the interface keeps its other settings.
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ioctl(probe, SIOCSIFFLAGS, &request) == 0;
    close(probe);
    return up;
}

// The file must already exist, and the text goes out in a single write because the kernel accepts
// only one write to an id map.
bool WriteFile(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// An unprivileged contributor: a user namespace of our own gives the right to
// make the network namespace.
bool EnterUserAndNetworkNamespace() {
    // The ids are read before unshare, since in the new user namespace they show as the overflow
    // id until a map is written.
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    // Without privileges the kernel refuses a gid_map write until setgroups is denied. The result
    // is not checked here; the gid_map write below decides.
    WriteFile("/proc/self/setgroups", "deny");
    // Maps just the caller's own id onto itself: uid 1000 writes "1000 1000 1", a range of length
    // one.
    return WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
           WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
}

// Converts in chunks of up to 1024 output bytes. E2BIG only means the chunk is full, so the loop
// goes on; after another error one input byte becomes '?' and conversion resumes behind it. From
// UTF-8, the bytes 'A', 0xFF, 'B' give "A?B".
std::string Recode(const std::string& text, const char* to, const char* from) {
    iconv_t converter = iconv_open(to, from);
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char chunk[1024];
        char* next = chunk;
        size_t outLeft = sizeof(chunk);
        size_t result = iconv(converter, &in, &inLeft, &next, &outLeft);
        out.append(chunk, static_cast<size_t>(next - chunk));
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            out.push_back('?');
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}

}  // namespace

// Tries a plain unshare first, then one through a user namespace, and falls back to the host's
// loopback only if both fail. The reason is written to why only when the result is false.
bool EnterTestNetwork(std::string& why) {
    bool isolated = unshare(CLONE_NEWNET) == 0 || EnterUserAndNetworkNamespace();
    if (isolated && BringLoopbackUp()) return true;
    if (isolated) {
        why = "a private network namespace was made but its loopback could not be brought up";
        return false;
    }
    // No namespace here: share the host's loopback, one such test at a time.
    int lock = open("/tmp/bell-game-e2e-port-4040.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Blocks until another holder releases the lock. O_CLOEXEC keeps executed children from
    // inheriting the descriptor and holding the lock beyond this process.
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        why = "no network namespace can be made and the port lock file cannot be taken";
        return false;
    }
    // Checked only under the lock, so a server of another test taking its turn is not mistaken for
    // a foreign program.
    if (SomethingListensOn(SERVER_PORT)) {
        why = "no network namespace can be made here (unshare -rn is refused) and port 4040 on the "
              "host's loopback is in use by another program; stop it or run the tests as root";
        return false;
    }
    return true;  // the lock stays held until this test process ends
}

sockaddr_in LoopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Makes a real connection, so a listening server sees a client that connects and leaves at once.
bool SomethingListensOn(int port) {
    int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(port);
    bool listening = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return listening;
}

const char* const UNROUTED_ADDRESS = "10.255.0.1";

bool UnroutedAddressIsUnreachable() {
    // Non-blocking, so a host that does have a route answers EINPROGRESS at once and the test does
    // not hang in connect.
    int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address = LoopbackAddress(SERVER_PORT);
    inet_pton(AF_INET, UNROUTED_ADDRESS, &address.sin_addr);
    bool unreachable = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
                       errno == ENETUNREACH;
    close(probe);
    return unreachable;
}

std::string ProgramPath(const std::string& name) { return std::string(BELL_BUILD_DIR) + "/" + name; }

std::string ToCp949(const std::string& utf8) { return Recode(utf8, "CP949", "UTF-8"); }
std::string ToUtf8(const std::string& cp949) { return Recode(cp949, "UTF-8", "CP949"); }

ChildProcess::~ChildProcess() {
    // A negative exitStatus means the child has not been reaped. Once it has, the kernel may give
    // its pid to another process, so no signal may be sent.
    if (pid > 0 && exitStatus < 0) {
        kill(pid, SIGKILL);
        Wait(5000);
    }
    if (input >= 0) close(input);
    if (output >= 0) close(output);
}

// Returns true once the fork succeeds, even if the program cannot be executed; that shows later as
// exit status 127. argv must not be empty, and argv[0] is used as a path without a PATH search.
bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) return false;
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) envStrings.emplace_back(*entry);
    envStrings.insert(envStrings.end(), environment.begin(), environment.end());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // These pointers refer into envStrings, which must not change from here until execve.
    std::vector<char*> env;
    for (std::string& entry : envStrings) env.push_back(entry.data());
    env.push_back(nullptr);
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // A test or benchmark that dies must not leave its programs running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // dup2 clears close-on-exec on the copies, so descriptors 0 to 2 survive execve while the
        // original pipe ends close.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        dup2(fromChild[1], 2);
        execve(args[0], args.data(), env.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent drops the child's ends; while it held the write end of the output pipe, reading
    // could never reach end of file.
    close(toChild[0]);
    close(fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
    // Lets the read loop in ReadAvailable stop with EAGAIN when the pipe is empty instead of
    // blocking.
    fcntl(output, F_SETFL, O_NONBLOCK);
    return true;
}

bool ChildProcess::WriteInput(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(input, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

void ChildProcess::CloseInput() {
    if (input >= 0) close(input);
    // Marks the descriptor as gone so the destructor does not close it a second time.
    input = -1;
}

// The timeout covers only the wait for the first bytes; after that, everything already in the pipe
// is drained.
void ChildProcess::ReadAvailable(int milliseconds) {
    pollfd waiting{output, POLLIN, 0};
    if (poll(&waiting, 1, milliseconds) <= 0) return;
    char chunk[65536];
    ssize_t got;
    while ((got = read(output, chunk, sizeof(chunk))) > 0) captured.append(chunk, static_cast<size_t>(got));
}

// Searches all output since the start, so text printed before the call matches too. It waits in
// slices of at most 50 ms: with 120 ms and a silent child, about 50, 50 and 20.
bool ChildProcess::WaitForOutput(const std::string& needle, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    ReadAvailable(0);
    while (captured.find(needle) == std::string::npos) {
        int left = MillisecondsLeft(deadline);
        if (left == 0) return false;
        ReadAvailable(left < 50 ? left : 50);
    }
    return true;
}

size_t ChildProcess::Occurrences(const std::string& part) {
    ReadAvailable(0);
    return CountOccurrences(captured, part);
}

// The count is a total since the child started, not since this call.
bool ChildProcess::WaitForOccurrences(const std::string& part, size_t count, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Occurrences(part) < count) {
        int left = MillisecondsLeft(deadline);
        if (left == 0) return false;
        ReadAvailable(left < 50 ? left : 50);
    }
    return true;
}

// The reference is to the live buffer, which later calls extend; copy it to keep a snapshot.
const std::string& ChildProcess::Output() {
    ReadAvailable(0);
    return captured;
}

void ChildProcess::Signal(int signal) {
    if (pid > 0 && exitStatus < 0) kill(pid, signal);
}

// Returns -1 while the child still runs at the deadline; otherwise the status is kept and returned
// again by later calls. Death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
int ChildProcess::Wait(int milliseconds) {
    if (exitStatus >= 0) return exitStatus;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ReadAvailable(0);
            return exitStatus;
        }
        if (MillisecondsLeft(deadline) == 0) return -1;
        // Serves as the pause between checks and also empties the pipe, so a child blocked on a
        // full one can go on and exit.
        ReadAvailable(10);
    }
}

RawClient::~RawClient() { Close(); }

std::string CrowdSourceAddress(int index, int perAddress) {
    // Hosts start at 2, leaving out 127.0.0.1. With perAddress 2, index 600 gives host 302, which
    // is 127.0.1.46.
    int host = 2 + index / perAddress;
    return "127.0." + std::to_string(host / 256) + "." + std::to_string(host % 256);
}

// Retries a failed connect about every 20 ms, so a server still starting up can be awaited; one
// attempt is made even with 0 ms. A bad source address or failed bind ends it at once.
bool RawClient::Connect(int port, int milliseconds, const char* source) {
    Close();
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    sockaddr_in address = LoopbackAddress(port);
    sockaddr_in own = LoopbackAddress(0);
    if (source != nullptr && inet_pton(AF_INET, source, &own.sin_addr) != 1) return false;
    for (;;) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (source != nullptr && bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) != 0) {
            Close();
            return false;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return true;
        Close();
        if (MillisecondsLeft(deadline) == 0) return false;
        usleep(20000);
    }
}

bool RawClient::Send(const GameMessage& message) { return SendBytes(&message, sizeof(message)); }

bool RawClient::SendBytes(const void* bytes, size_t length) {
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into a false result instead of a
        // SIGPIPE that would end the test process.
        ssize_t sent = send(fd, next, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return false;
        next += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

// On a timeout the bytes so far stay in partial and the next call continues the same record;
// message is written only on success.
bool RawClient::Receive(GameMessage& message, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (partial.size() < sizeof(message)) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, MillisecondsLeft(deadline)) <= 0) return false;
        char chunk[sizeof(GameMessage)];
        // Asks only for the bytes still missing, so the start of the next record stays in the
        // socket.
        ssize_t got = recv(fd, chunk, sizeof(GameMessage) - partial.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        partial.append(chunk, static_cast<size_t>(got));
    }
    std::memcpy(&message, partial.data(), sizeof(message));
    partial.clear();
    return true;
}

// Records of other types are dropped, and message may hold the last of them when this returns
// false.
bool RawClient::ReceiveType(int type, GameMessage& message, int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Receive(message, MillisecondsLeft(deadline))) {
        if (message.type == type) return true;
    }
    return false;
}

// Incoming data is read and thrown away until the peer closes, so records still queued are lost to
// a later Receive.
bool RawClient::WaitClosed(int milliseconds) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, MillisecondsLeft(deadline)) <= 0) return false;
        char chunk[4096];
        ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) return true;
    }
}

void RawClient::Close() {
    if (fd >= 0) close(fd);
    fd = -1;
    // A half-received record must not become the beginning of the next connection's first one.
    partial.clear();
}

GameMessage RawClient::Join(const char* name) { return NamedRecord(MSG_JOIN, name); }
GameMessage RawClient::Turn(const char* name) { return NamedRecord(MSG_TURN, name); }
GameMessage RawClient::Bell(const char* name) { return NamedRecord(MSG_BELL, name); }
GameMessage RawClient::Chat(const char* name, const char* text) { return NamedRecord(MSG_CHAT, name, text); }
