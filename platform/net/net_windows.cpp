#include "platform/net/net.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include <cstring>
#include <type_traits>
#include <vector>

static_assert(std::is_same_v<SocketHandle, SOCKET>);
static_assert(INVALID_SOCKET_HANDLE == INVALID_SOCKET);
static_assert(AF_INET == NET_FAMILY_IPV4);

namespace {

constexpr WORD WINSOCK_VERSION_2_2 = MAKEWORD(2, 2);
// Windows sends a fixed ten probes, so this interval after 30 idle seconds
// notices a vanished peer within about a minute, as on Linux.
constexpr ULONG KEEPALIVE_IDLE_MILLISECONDS = 30000;
constexpr ULONG KEEPALIVE_INTERVAL_MILLISECONDS = 3000;

sockaddr_in ToSystemAddress(const SocketAddress& address) {
    sockaddr_in result;
    static_assert(sizeof(result) == sizeof(address));
    std::memcpy(&result, &address, sizeof(result));
    return result;
}

void SetIntOption(SocketHandle socket, int level, int name, int value) {
    setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof(value));
}

void SetKeepaliveTimes(SocketHandle socket) {
    tcp_keepalive times{};
    times.onoff = 1;
    times.keepalivetime = KEEPALIVE_IDLE_MILLISECONDS;
    times.keepaliveinterval = KEEPALIVE_INTERVAL_MILLISECONDS;
    DWORD returned = 0;
    WSAIoctl(socket, SIO_KEEPALIVE_VALS, &times, sizeof(times), nullptr, 0, &returned, nullptr, nullptr);
}

}  // namespace

int LastSocketError() { return WSAGetLastError(); }

int NetInvalidArgumentError() { return WSAEINVAL; }

int NetStartup() {
    WSADATA data;
    return WSAStartup(WINSOCK_VERSION_2_2, &data);
}

void NetCleanup() { WSACleanup(); }

SocketHandle NetCreateTcpSocket() { return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

void NetClose(SocketHandle socket) { ::closesocket(socket); }

void NetShutdown(SocketHandle socket) { ::shutdown(socket, SD_BOTH); }

// Windows lets a restarted server bind over connections left in TIME_WAIT
// without any option; SO_REUSEADDR would let a second program take the port
// from a running server, so the port is held exclusively instead.
bool NetBindAny(SocketHandle socket, int port) {
    SetIntOption(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(static_cast<u_short>(port));
    return ::bind(socket, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0;
}

bool NetListen(SocketHandle socket, int backlog) { return ::listen(socket, backlog) == 0; }

SocketHandle NetAccept(SocketHandle listening, SocketAddress& peer) {
    sockaddr_in from{};
    int length = sizeof(from);
    SocketHandle accepted = ::accept(listening, reinterpret_cast<sockaddr*>(&from), &length);
    if (accepted == INVALID_SOCKET) return INVALID_SOCKET_HANDLE;
    std::memcpy(&peer, &from, sizeof(peer));
    NetTuneConnected(accepted);
    return accepted;
}

bool NetIsOutOfResources(int errorNumber) { return errorNumber == WSAEMFILE || errorNumber == WSAENOBUFS; }

bool NetPeerIpv4(SocketHandle socket, uint32_t& ipv4) {
    sockaddr_in peer{};
    int length = sizeof(peer);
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

uint16_t NetPortToNetworkOrder(int port) { return htons(static_cast<u_short>(port)); }

void NetTuneConnected(SocketHandle socket) {
    SetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    SetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetKeepaliveTimes(socket);
}

void NetSetSendTimeout(SocketHandle socket, int milliseconds) {
    DWORD timeout = static_cast<DWORD>(milliseconds);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
}

// A blocking send on Windows takes the whole buffer or fails, WSAETIMEDOUT
// when its timeout ran out, so the bound is never paid twice.
bool NetSendAll(SocketHandle socket, const void* data, size_t length) {
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        int sent = ::send(socket, next, static_cast<int>(length), 0);
        if (sent == SOCKET_ERROR) return false;
        next += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool NetReceiveAll(SocketHandle socket, void* buffer, size_t length) {
    char* next = static_cast<char*>(buffer);
    while (length > 0) {
        int received = ::recv(socket, next, static_cast<int>(length), 0);
        if (received == 0) {
            WSASetLastError(0);
            return false;
        }
        if (received == SOCKET_ERROR) return false;
        next += received;
        length -= static_cast<size_t>(received);
    }
    return true;
}

bool NetWaitReadable(SocketHandle socket, int milliseconds) {
    WSAPOLLFD waiting{socket, POLLRDNORM, 0};
    // A poll that fails lets the receive find out what is wrong with the socket.
    return WSAPoll(&waiting, 1, milliseconds) != 0;
}

bool NetSetNonBlocking(SocketHandle socket) {
    u_long nonBlocking = 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

long long NetSendSome(SocketHandle socket, const void* data, size_t length) {
    int sent = ::send(socket, static_cast<const char*>(data), static_cast<int>(length), 0);
    if (sent != SOCKET_ERROR) return sent;
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

long long NetReceiveSome(SocketHandle socket, void* buffer, size_t length) {
    int received = ::recv(socket, static_cast<char*>(buffer), static_cast<int>(length), 0);
    if (received > 0) return received;
    if (received == 0) {
        WSASetLastError(0);
        return -1;
    }
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

int NetWaitWritable(const SocketHandle* sockets, size_t count, int milliseconds) {
    std::vector<WSAPOLLFD> waiting(count);
    for (size_t i = 0; i < count; ++i) waiting[i] = WSAPOLLFD{sockets[i], POLLWRNORM, 0};
    int ready = WSAPoll(waiting.data(), static_cast<ULONG>(waiting.size()), milliseconds);
    return ready > 0 ? ready : 0;
}

int NetTimedOutError() { return WSAETIMEDOUT; }

int NetNoBufferSpaceError() { return WSAENOBUFS; }

int NetAbortedError() { return WSAECONNABORTED; }

// Windows has no per-process limit on sockets to raise.
void NetRaiseDescriptorLimit() {}
