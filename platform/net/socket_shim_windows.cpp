#include "platform/net/socket_shim.h"

#include <mstcpip.h>

namespace socket_shim {

namespace {

// Windows sends a fixed ten probes, so this interval after 30 idle seconds
// notices a vanished peer within about a minute, as on Linux.
constexpr ULONG KEEPALIVE_IDLE_MILLISECONDS = 30000;
constexpr ULONG KEEPALIVE_INTERVAL_MILLISECONDS = 3000;

}  // namespace

void SetLastSocketError(int errorNumber) { WSASetLastError(errorNumber); }

bool LastCallWouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }

bool LastCallStartedConnecting() { return WSAGetLastError() == WSAEWOULDBLOCK; }

long long Send(SocketHandle socket, const void* data, size_t length, int flags) {
    return ::send(socket, static_cast<const char*>(data), static_cast<int>(length), flags);
}

long long Receive(SocketHandle socket, void* buffer, size_t length, int flags) {
    return ::recv(socket, static_cast<char*>(buffer), static_cast<int>(length), flags);
}

// Windows keeps no arrival stamp for TCP: the moment the bytes were read.
long long ReceiveStamped(SocketHandle socket, void* buffer, size_t length, int flags, int64_t& arrivedAt) {
    long long received = Receive(socket, buffer, length, flags);
    arrivedAt = ArrivalClockNow();
    return received;
}

int Poll(PollRecord* records, size_t count, int milliseconds) {
    return WSAPoll(records, static_cast<ULONG>(count), milliseconds);
}

SocketHandle Accept(SocketHandle listening, sockaddr_in& from) {
    int length = sizeof(from);
    return ::accept(listening, reinterpret_cast<sockaddr*>(&from), &length);
}

// A blocking send on Windows takes the whole buffer or fails, WSAETIMEDOUT
// when its timeout ran out, so the bound is never paid twice.
long long SendBlocking(SocketHandle socket, const void* data, size_t length) { return Send(socket, data, length, 0); }

// Windows lets a restarted server bind over connections left in TIME_WAIT
// without any option; SO_REUSEADDR would let a second program take the port
// from a running server, so the port is held exclusively instead.
void HoldListeningPort(SocketHandle socket) { SetIntOption(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1); }

void SetKeepaliveTimes(SocketHandle socket) {
    tcp_keepalive times{};
    times.onoff = 1;
    times.keepalivetime = KEEPALIVE_IDLE_MILLISECONDS;
    times.keepaliveinterval = KEEPALIVE_INTERVAL_MILLISECONDS;
    DWORD returned = 0;
    WSAIoctl(socket, SIO_KEEPALIVE_VALS, &times, sizeof(times), nullptr, 0, &returned, nullptr, nullptr);
}

}  // namespace socket_shim
