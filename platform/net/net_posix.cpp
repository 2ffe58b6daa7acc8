#include "platform/net/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

static_assert(AF_INET == NET_FAMILY_IPV4);

namespace {

sockaddr_in ToSystemAddress(const SocketAddress& address) {
    sockaddr_in result;
    static_assert(sizeof(result) == sizeof(address));
    std::memcpy(&result, &address, sizeof(result));
    return result;
}

void SetIntOption(SocketHandle socket, int level, int name, int value) {
    setsockopt(socket, level, name, &value, sizeof(value));
}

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

int LastSocketError() { return errno; }

int NetInvalidArgumentError() { return EINVAL; }

int NetStartup() {
    signal(SIGPIPE, SIG_IGN);
    return 0;
}

void NetCleanup() {}

SocketHandle NetCreateTcpSocket() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

void NetClose(SocketHandle socket) { ::close(socket); }

void NetShutdown(SocketHandle socket) { ::shutdown(socket, SHUT_RDWR); }

bool NetBindAny(SocketHandle socket, int port) {
    SetIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(static_cast<uint16_t>(port));
    return ::bind(socket, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0;
}

bool NetListen(SocketHandle socket, int backlog) { return ::listen(socket, backlog) == 0; }

SocketHandle NetAccept(SocketHandle listening, SocketAddress& peer) {
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    SocketHandle accepted;
    do {
        accepted = ::accept4(listening, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) return INVALID_SOCKET_HANDLE;
    std::memcpy(&peer, &from, sizeof(peer));
    NetTuneConnected(accepted);
    return accepted;
}

bool NetIsOutOfResources(int errorNumber) {
    return errorNumber == EMFILE || errorNumber == ENFILE || errorNumber == ENOBUFS || errorNumber == ENOMEM;
}

bool NetPeerIpv4(SocketHandle socket, uint32_t& ipv4) {
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) {
        return false;
    }
    ipv4 = peer.sin_addr.s_addr;
    return true;
}

bool NetParseDottedAddress(const char* text, uint32_t& ipv4) {
    in_addr parsed{};
    if (inet_pton(AF_INET, text, &parsed) != 1) return false;
    ipv4 = parsed.s_addr;
    return true;
}

bool NetConnect(SocketHandle socket, const SocketAddress& address) {
    sockaddr_in target = ToSystemAddress(address);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) return false;
    NetTuneConnected(socket);
    return true;
}

uint16_t NetPortToNetworkOrder(int port) { return htons(static_cast<uint16_t>(port)); }

void NetTuneConnected(SocketHandle socket) {
    SetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    SetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetIntOption(socket, IPPROTO_TCP, TCP_KEEPIDLE, 30);
    SetIntOption(socket, IPPROTO_TCP, TCP_KEEPINTVL, 5);
    SetIntOption(socket, IPPROTO_TCP, TCP_KEEPCNT, 6);
}

void NetSetSendTimeout(SocketHandle socket, int milliseconds) {
    timeval timeout{};
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

bool NetSendAll(SocketHandle socket, const void* data, size_t length) {
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        auto started = std::chrono::steady_clock::now();
        ssize_t sent = ::send(socket, next, length, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (static_cast<size_t>(sent) < length && SendTimeRanOut(socket, started)) {
            errno = EAGAIN;
            return false;
        }
        next += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool NetReceiveAll(SocketHandle socket, void* buffer, size_t length) {
    char* next = static_cast<char*>(buffer);
    while (length > 0) {
        ssize_t received = ::recv(socket, next, length, 0);
        if (received == 0) {
            errno = 0;
            return false;
        }
        if (received < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        next += received;
        length -= static_cast<size_t>(received);
    }
    return true;
}

bool NetWaitReadable(SocketHandle socket, int milliseconds) {
    pollfd waiting{socket, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&waiting, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    // A poll that fails lets the receive find out what is wrong with the socket.
    return ready != 0;
}

bool NetSetNonBlocking(SocketHandle socket) {
    int flags = fcntl(socket, F_GETFL);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

long long NetSendSome(SocketHandle socket, const void* data, size_t length) {
    for (;;) {
        ssize_t sent = ::send(socket, data, length, MSG_NOSIGNAL);
        if (sent >= 0) return sent;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

long long NetReceiveSome(SocketHandle socket, void* buffer, size_t length) {
    for (;;) {
        ssize_t received = ::recv(socket, buffer, length, 0);
        if (received > 0) return received;
        if (received == 0) {
            errno = 0;
            return -1;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

int NetWaitWritable(const SocketHandle* sockets, size_t count, int milliseconds) {
    std::vector<pollfd> waiting(count);
    for (size_t i = 0; i < count; ++i) waiting[i] = pollfd{sockets[i], POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(waiting.data(), waiting.size(), milliseconds);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 ? ready : 0;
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
