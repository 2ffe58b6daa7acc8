// Every socket call the programs make. net.cpp is the BSD-socket core both
// systems share; net_posix.cpp and net_windows.cpp hold what each system does
// its own way. Failures are reported the one way the game prints them: the
// call returns false (or the invalid handle) and LastSocketError() gives the
// number to show after "에러 : ".
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
using SocketHandle = uintptr_t;  // SOCKET
constexpr SocketHandle INVALID_SOCKET_HANDLE = ~static_cast<SocketHandle>(0);
#else
using SocketHandle = int;
constexpr SocketHandle INVALID_SOCKET_HANDLE = -1;
#endif
constexpr uint16_t NET_FAMILY_IPV4 = 2;

// The 16-byte IPv4 address record: family, port and address in network byte
// order, eight zero bytes.
struct SocketAddress {
    uint16_t family;
    uint16_t port;
    uint32_t ipv4;
    uint8_t zero[8];
};
static_assert(sizeof(SocketAddress) == 16);

// errno (WSAGetLastError() on Windows) of the last failed call on this
// thread; 0 after a peer closed in order.
int LastSocketError();
// The system's number for an invalid argument, for a refusal made here.
int NetInvalidArgumentError();

// Process-wide start-up: Windows Sockets 2.2 on Windows; on Linux, a peer
// that vanishes must never kill us with SIGPIPE.
// Returns 0 on success, otherwise the error number.
int NetStartup();
void NetCleanup();

SocketHandle NetCreateTcpSocket();
void NetClose(SocketHandle socket);
// Ends both directions at once: the peer sees the connection closed and a
// thread blocked receiving on it wakes up, while the descriptor stays ours.
void NetShutdown(SocketHandle socket);

// Listening side: SO_REUSEADDR so a restarted server binds at once.
bool NetBindAny(SocketHandle socket, int port);
bool NetListen(SocketHandle socket, int backlog);
SocketHandle NetAccept(SocketHandle listening, SocketAddress& peer);
// True for an error that says the process or the system is short of
// descriptors or memory: a call retried at once fails the same way.
bool NetIsOutOfResources(int errorNumber);
// One end of a TCP connection over IPv4, address and port in network byte
// order: two connections from one address differ in their ports.
struct NetEndpoint {
    uint32_t ipv4 = 0;
    uint16_t port = 0;
    bool operator==(const NetEndpoint& other) const { return ipv4 == other.ipv4 && port == other.port; }
};
// A connected socket's own end, or its peer's; false for anything else (a
// local socket pair, a connection gone).
bool NetLocalEndpoint(SocketHandle socket, NetEndpoint& endpoint);
bool NetPeerEndpoint(SocketHandle socket, NetEndpoint& endpoint);

// Dotted-decimal only; never a name lookup. False for anything else.
bool NetParseDottedAddress(const char* text, uint32_t& ipv4);
// A dotted address as it is, without asking the resolver; any other text as
// a host name looked up for its first IPv4 address. False when the name has
// none (unknown, or known only by an IPv6 address).
bool NetResolveIpv4(const char* host, uint32_t& ipv4);
bool NetConnect(SocketHandle socket, const SocketAddress& address);
// As NetConnect, giving up after `milliseconds` (the error is then the
// timeout's); the socket is left non-blocking. For a look at an address that
// must not hold a person up for the system's own minutes-long connect.
bool NetConnectWithin(SocketHandle socket, const SocketAddress& address, int milliseconds);
// The whole socket never waits: a connect, a send or a receive on it returns
// at once.
bool NetSetNonBlocking(SocketHandle socket);
uint16_t NetPortToNetworkOrder(int port);

// For every connected socket: no Nagle delay, keepalive that notices a
// vanished peer within about a minute.
void NetTuneConnected(SocketHandle socket);
// A blocking send that makes no progress for this long fails (EAGAIN).
void NetSetSendTimeout(SocketHandle socket, int milliseconds);

// Whole-buffer transfers: short sends continue, interrupted calls are retried,
// a receive collects exactly `length` bytes. False on error or orderly close.
bool NetSendAll(SocketHandle socket, const void* data, size_t length);
bool NetReceiveAll(SocketHandle socket, void* buffer, size_t length);

// Waits at most `milliseconds` (-1: without limit) until a receive on the
// socket would not block. True when it would, also for a closed or failed
// connection (the receive then reports it); false when the time ran out.
bool NetWaitReadable(SocketHandle socket, int milliseconds);
// How long such a wait may last before its thread must look for itself
// whether another one shut the socket down meanwhile: -1, never, where a
// shutdown always wakes the wait (Linux); 500 ms on Windows, where wine's
// WSAPoll sleeps on through it.
int NetShutdownLookMilliseconds();

// The server's side of every connection it accepts: a send takes only what
// the socket holds now, and whatever is left waits in the connection's own
// queue until NetWaitWritable says the socket drains again; a receive gives
// what has arrived, or waits for it inside the system's own receive, which
// wakes it sooner than a wait before the receive does. NetPrepareServerSocket
// readies an accepted socket for these calls and for arrival stamps: Windows,
// which has no per-call flag for not waiting, makes the whole socket
// non-blocking; Linux passes the flag on every call that must not wait.
bool NetPrepareServerSocket(SocketHandle socket);
// Bytes the socket took now (0 when it is full), or -1 on failure.
long long NetSendSome(SocketHandle socket, const void* data, size_t length);
// Bytes received (above 0); 0 when nothing has arrived yet; -1 on failure or
// orderly close (LastSocketError() is 0 after an orderly close).
long long NetReceiveSome(SocketHandle socket, void* buffer, size_t length);
// As NetReceiveSome, with when what it returned arrived: nanoseconds on one
// clock for every socket of the process, comparable only with each other. On
// Linux it is the system's own stamp of the last segment's arrival, taken
// before any thread of ours woke up for it; on Windows, which keeps none for
// TCP, the moment the receive returned.
long long NetReceiveStamped(SocketHandle socket, void* buffer, size_t length, int64_t& arrivedAt);
// As NetReceiveStamped, but waits until some bytes have arrived, or the
// connection has failed or closed: never 0. Only a shutdown ends the wait
// early, and only where NetShutdownLookMilliseconds() is -1.
long long NetReceiveStampedWaiting(SocketHandle socket, void* buffer, size_t length, int64_t& arrivedAt);
// The arrival of the last of the first `wanted` bytes waiting in the socket,
// which stay there; `scratch` holds `wanted` bytes. False when fewer wait,
// and on Windows, where bytes not yet received have no stamp.
bool NetPeekArrival(SocketHandle socket, void* scratch, size_t wanted, int64_t& arrivedAt);

// Waits at most `milliseconds` until some of the `count` sockets can take
// bytes. A failed connection counts as writable: the send then reports the
// failure. Returns how many can take bytes (0 when the time ran out).
int NetWaitWritable(const SocketHandle* sockets, size_t count, int milliseconds);

// The numbers shown after "에러 : " when the server gives up on a connection
// itself: its output waited too long, grew past what it may queue, or the
// peer kept sending far more than it may.
int NetTimedOutError();
int NetNoBufferSpaceError();
int NetAbortedError();

// Process-wide: the soft limit on open descriptors goes up to the hard one,
// so that idle connections cannot use up a low default. No-op where the
// system has no such limit.
void NetRaiseDescriptorLimit();
