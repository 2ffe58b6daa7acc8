#include "platform/net/socket_shim.h"

#include <cerrno>
#include <cstring>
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

// The arrival of the last segment a receive took: the system's stamp, or
// the time now when it gave none.
int64_t StampOf(msghdr& message) {
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec stamp;
        std::memcpy(&stamp, CMSG_DATA(header), sizeof(stamp));
        return static_cast<int64_t>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
    }
    return ArrivalClockNow();
}

// recvmsg with the arrival stamp; `flags` as recvmsg takes them.
long long ReceiveWithStamp(SocketHandle socket, void* buffer, size_t length, int flags, int64_t& arrivedAt) {
    iovec part{buffer, length};
    // Room for the stamp's control message and any other the system adds.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec)) * 2];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t received;
    do {
        received = ::recvmsg(socket, &message, flags);
    } while (received < 0 && errno == EINTR);
    arrivedAt = received > 0 ? StampOf(message) : 0;
    return received;
}

}  // namespace


void SetLastSocketError(int errorNumber) { errno = errorNumber; }

bool LastCallWouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

bool LastCallStartedConnecting() { return errno == EINPROGRESS; }

long long Send(SocketHandle socket, const void* data, size_t length, int flags) {
    ssize_t sent;
    do {
        sent = ::send(socket, data, length, flags | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

long long Receive(SocketHandle socket, void* buffer, size_t length, int flags) {
    ssize_t received;
    do {
        received = ::recv(socket, buffer, length, flags);
    } while (received < 0 && errno == EINTR);
    return received;
}

long long ReceiveStamped(SocketHandle socket, void* buffer, size_t length, int flags, int64_t& arrivedAt) {
    return ReceiveWithStamp(socket, buffer, length, flags, arrivedAt);
}

long long PeekStamped(SocketHandle socket, void* buffer, size_t length, int64_t& arrivedAt) {
    return ReceiveWithStamp(socket, buffer, length, MSG_PEEK | MSG_DONTWAIT, arrivedAt);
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
    long long sent = Send(socket, data, length, 0);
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
