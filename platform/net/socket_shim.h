// What the two socket interfaces do differently, below the one socket core in
// net.cpp: socket_shim_posix.cpp is Linux's half, socket_shim_windows.cpp the
// Windows Sockets one. Only platform/net includes it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/net/net.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

using SocketLength = int;
using PollRecord = WSAPOLLFD;
constexpr short POLL_READABLE = POLLRDNORM;
constexpr short POLL_WRITABLE = POLLWRNORM;

// The system's number for the socket error POSIX calls `name`: Windows
// Sockets has its own, named the same after "WSA".
#define SOCKET_ERROR_NUMBER(name) WSA##name
// A send on a connection already shut down.
constexpr int SHUT_DOWN_ERROR = WSAESHUTDOWN;
#else
#include <cerrno>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

using SocketLength = socklen_t;
using PollRecord = pollfd;
constexpr short POLL_READABLE = POLLIN;
constexpr short POLL_WRITABLE = POLLOUT;

#define SOCKET_ERROR_NUMBER(name) name
// Linux's word for a send on a connection the peer has closed.
constexpr int SHUT_DOWN_ERROR = EPIPE;
#endif

namespace socket_shim {

// Windows takes an option's value as const char*, Linux as const void*.
inline void SetIntOption(SocketHandle socket, int level, int name, int value) {
    setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof(value));
}

// What LastSocketError() reports next.
void SetLastSocketError(int errorNumber);
// The last call failed only because a non-blocking socket had nothing to
// give or no room to take.
bool LastCallWouldBlock();
// A connect on a non-blocking socket went on in the background.
bool LastCallStartedConnecting();

// The flag that keeps one send or receive from waiting. Windows has none:
// there the server's sockets never wait as a whole (NetPrepareServerSocket).
#ifdef _WIN32
constexpr int DONT_WAIT = 0;
#else
constexpr int DONT_WAIT = MSG_DONTWAIT;
#endif

// The system's own calls, retried while a signal interrupts them; each
// returns what the call returned, -1 (or the invalid handle) on failure.
// `flags` as the system's send and receive take them; a send never raises
// SIGPIPE.
long long Send(SocketHandle socket, const void* data, size_t length, int flags);
long long Receive(SocketHandle socket, void* buffer, size_t length, int flags);
// As Receive, with the arrival NetReceiveStamped describes.
long long ReceiveStamped(SocketHandle socket, void* buffer, size_t length, int flags, int64_t& arrivedAt);
#ifndef _WIN32
// As ReceiveStamped, leaving the bytes in the socket and never waiting.
long long PeekStamped(SocketHandle socket, void* buffer, size_t length, int64_t& arrivedAt);
#endif
// The receive stamps' clock (the system's wall clock, as Linux stamps) now,
// for data the system gave no stamp.
inline int64_t ArrivalClockNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
int Poll(PollRecord* records, size_t count, int milliseconds);
// On Linux the accepted socket closes in the programs this one starts.
SocketHandle Accept(SocketHandle listening, sockaddr_in& from);

// A send on a blocking socket: as Send, except that one its send timeout cut
// short fails, so that a stalled peer costs the timeout once rather than once
// more for every part of the buffer that went.
long long SendBlocking(SocketHandle socket, const void* data, size_t length);

// How a listening socket holds its port against other programs and against
// the connections a server left behind when it stopped.
void HoldListeningPort(SocketHandle socket);
// Keepalive probes that notice a vanished peer within about a minute.
void SetKeepaliveTimes(SocketHandle socket);

}  // namespace socket_shim
