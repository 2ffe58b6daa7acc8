/*
 * Supplies the Linux side of the socket calls whose form or error numbers differ on Windows.
 * Failures are left in errno, which LastSocketError hands on, so it has to be read before another
 * system call overwrites it. Arrival stamps are turned on when a server socket is prepared, and
 * NetPeekArrival can then read one while the data stays queued.
 */
#include "platform/net/net.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/net/socket_shim.h"

int LastSocketError() { return errno; }

int NetInvalidArgumentError() { return EINVAL; }

int NetStartup() {
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

void NetCleanup() {}

SocketHandle NetCreateTcpSocket() {
    // SOCK_CLOEXEC keeps the socket out of the programs this one starts.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

void NetClose(SocketHandle socket) { ::close(socket); }

void NetShutdown(SocketHandle socket) { ::shutdown(socket, SHUT_RDWR); }

bool NetIsOutOfResources(int errorNumber) {
    return errorNumber == EMFILE || errorNumber == ENFILE || errorNumber == ENOBUFS || errorNumber == ENOMEM;
}

void NetSetSendTimeout(SocketHandle socket, int milliseconds) {
    timeval timeout{};
    timeout.tv_sec = milliseconds / 1000;
    // The remainder goes over in microseconds: 1500 ms becomes 1 s and 500000 us. A value of 0
    // leaves sends without a time limit.
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

int NetShutdownLookMilliseconds() { return -1; }

bool NetSetNonBlocking(SocketHandle socket) {
    int flags = fcntl(socket, F_GETFL);
    // F_SETFL replaces the status flags as a set, so the old ones are read first and kept.
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The socket itself stays blocking, so that a receive can wait in the
// system; every call that must not wait says so (socket_shim::DONT_WAIT).
bool NetPrepareServerSocket(SocketHandle socket) {
    int on = 1;
    return setsockopt(socket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof(on)) == 0;
}

bool NetPeekArrival(SocketHandle socket, void* scratch, size_t wanted, int64_t& arrivedAt) {
    int waiting = 0;
    // Too few waiting bytes end the call here, with `scratch` and `arrivedAt` untouched.
    if (ioctl(socket, FIONREAD, &waiting) != 0 || waiting < 0 || static_cast<size_t>(waiting) < wanted) return false;
    return socket_shim::PeekStamped(socket, scratch, wanted, arrivedAt) == static_cast<long long>(wanted);
}

int NetTimedOutError() { return ETIMEDOUT; }

int NetNoBufferSpaceError() { return ENOBUFS; }

int NetAbortedError() { return ECONNABORTED; }

void NetRaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}
