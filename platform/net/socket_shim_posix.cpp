#include "platform/net/socket_shim.h"

#include <cerrno>
#include <chrono>
#include <sys/time.h>

namespace socket_shim {

namespace {

// A send cut short by its timeout: some bytes went at the start, none since,
// and another wait of the same length would double the bound.
bool SendTimeRanOut(SocketHandle socket, std::chrono::steady_clock::time_point started) {
    timeval timeout{};
    socklen_t size = sizeof(timeout);
    if (getsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, &size) != 0) return false;
    auto bound = std::chrono::seconds(timeout.tv_sec) + std::chrono::microseconds(timeout.tv_usec);
    return bound.count() > 0 && std::chrono::steady_clock::now() - started >= bound - bound / 10;
}

}  // namespace

void SetLastSocketError(int errorNumber) { errno = errorNumber; }

bool LastCallWouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

long long Send(SocketHandle socket, const void* data, size_t length) {
    ssize_t sent;
    do {
        sent = ::send(socket, data, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

long long Receive(SocketHandle socket, void* buffer, size_t length) {
    ssize_t received;
    do {
        received = ::recv(socket, buffer, length, 0);
    } while (received < 0 && errno == EINTR);
    return received;
}

int Poll(PollRecord* records, size_t count, int milliseconds) {
    int ready;
    do {
        ready = ::poll(records, count, milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready;
}

SocketHandle Accept(SocketHandle listening, sockaddr_in& from) {
    socklen_t length = sizeof(from);
    SocketHandle accepted;
    do {
        accepted = ::accept4(listening, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    return accepted;
}

long long SendBlocking(SocketHandle socket, const void* data, size_t length) {
    auto started = std::chrono::steady_clock::now();
    long long sent = Send(socket, data, length);
    if (sent >= 0 && static_cast<size_t>(sent) < length && SendTimeRanOut(socket, started)) {
        errno = EAGAIN;
        return -1;
    }
    return sent;
}

// A restarted server binds at once, over connections left in TIME_WAIT.
void HoldListeningPort(SocketHandle socket) { SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1); }

void SetKeepaliveTimes(SocketHandle socket) {
    SetIntOption(socket, IPPROTO_TCP, TCP_KEEPIDLE, 30);
    SetIntOption(socket, IPPROTO_TCP, TCP_KEEPINTVL, 5);
    SetIntOption(socket, IPPROTO_TCP, TCP_KEEPCNT, 6);
}

}  // namespace socket_shim
