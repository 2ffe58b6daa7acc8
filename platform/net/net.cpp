// The socket calls written once for both systems; socket_shim.h is where
// they part.
#include "platform/net/net.h"

#include <cstring>
#include <vector>

#include "platform/net/socket_shim.h"

// Address records are copied byte for byte into the system's, so the family number declared in
// net.h has to be the system's own.
static_assert(AF_INET == NET_FAMILY_IPV4);

using socket_shim::SetIntOption;

namespace {

// Copies the bytes instead of casting the pointer, since the two records are unrelated types to
// the compiler; equal sizes are checked when it is compiled.
sockaddr_in ToSystemAddress(const SocketAddress& address) {
    sockaddr_in result;
    static_assert(sizeof(result) == sizeof(address));
    std::memcpy(&result, &address, sizeof(result));
    return result;
}

}  // namespace

bool NetBindAny(SocketHandle socket, int port) {
    // Comes before bind, because options on sharing an address count only if they are set by then.
    socket_shim::HoldListeningPort(socket);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = NetPortToNetworkOrder(port);
    return ::bind(socket, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0;
}

bool NetListen(SocketHandle socket, int backlog) { return ::listen(socket, backlog) == 0; }

// `peer` is written only when a connection was accepted. The caller owns the returned socket,
// already tuned.
SocketHandle NetAccept(SocketHandle listening, SocketAddress& peer) {
    sockaddr_in from{};
    SocketHandle accepted = socket_shim::Accept(listening, from);
    if (accepted == INVALID_SOCKET_HANDLE) return INVALID_SOCKET_HANDLE;
    std::memcpy(&peer, &from, sizeof(peer));
    NetTuneConnected(accepted);
    return accepted;
}

namespace {

using EndpointCall = int (*)(SocketHandle, sockaddr*, SocketLength*);

// Shared by both ends of a connection. `endpoint` keeps its old value on failure, and an address
// of another family counts as failure even when the call itself succeeded.
bool EndpointOf(EndpointCall call, SocketHandle socket, NetEndpoint& endpoint) {
    sockaddr_in address{};
    SocketLength length = sizeof(address);
    if (call(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) {
        return false;
    }
    endpoint.ipv4 = address.sin_addr.s_addr;
    endpoint.port = address.sin_port;
    return true;
}

}  // namespace

bool NetLocalEndpoint(SocketHandle socket, NetEndpoint& endpoint) {
    // The lambda gives the system call the plain signature EndpointCall asks for; on 32-bit
    // Windows its calling convention differs, so it could not be passed directly.
    return EndpointOf([](SocketHandle s, sockaddr* a, SocketLength* l) { return ::getsockname(s, a, l); }, socket,
                      endpoint);
}

bool NetPeerEndpoint(SocketHandle socket, NetEndpoint& endpoint) {
    return EndpointOf([](SocketHandle s, sockaddr* a, SocketLength* l) { return ::getpeername(s, a, l); }, socket,
                      endpoint);
}

bool NetParseDottedAddress(const char* text, uint32_t& ipv4) {
    in_addr parsed{};
    // inet_pton answers 1 only for a valid address; 0 and -1 both leave `ipv4` as it was.
    if (inet_pton(AF_INET, text, &parsed) != 1) return false;
    ipv4 = parsed.s_addr;
    return true;
}

bool NetResolveIpv4(const char* host, uint32_t& ipv4) {
    if (NetParseDottedAddress(host, ipv4)) return true;
    addrinfo wanted{};
    wanted.ai_family = AF_INET;
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &wanted, &found) != 0 || found == nullptr) return false;
    // The address is copied out before the list that holds it is freed.
    ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

bool NetConnect(SocketHandle socket, const SocketAddress& address) {
    sockaddr_in target = ToSystemAddress(address);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) return false;
    NetTuneConnected(socket);
    return true;
}

// Starts the connect without waiting, waits for the socket to become writable, then asks how the
// connect ended. On failure the socket stays open, for the caller to close.
bool NetConnectWithin(SocketHandle socket, const SocketAddress& address, int milliseconds) {
    if (!NetSetNonBlocking(socket)) return false;
    sockaddr_in target = ToSystemAddress(address);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        // An immediate failure other than "still connecting" is final, and its error number is
        // left in place for the caller.
        if (!socket_shim::LastCallStartedConnecting()) return false;
        if (NetWaitWritable(&socket, 1, milliseconds) == 0) {
            socket_shim::SetLastSocketError(NetTimedOutError());
            return false;
        }
        // Writable does not yet mean connected: a refused connect ends the wait too. SO_ERROR
        // tells them apart, and its number becomes the last error, so LastSocketError() gives
        // ECONNREFUSED, for example.
        int failure = 0;
        SocketLength length = sizeof(failure);
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &length) != 0) return false;
        if (failure != 0) {
            socket_shim::SetLastSocketError(failure);
            return false;
        }
    }
    NetTuneConnected(socket);
    return true;
}

// The cast keeps the low 16 bits, so `port` must lie in 0 to 65535: 70000 would turn into 4464.
uint16_t NetPortToNetworkOrder(int port) { return htons(static_cast<uint16_t>(port)); }

// Called once a connection stands, from NetAccept and both connects. It reports no failure, so
// callers go on with the connection either way.
void NetTuneConnected(SocketHandle socket) {
    SetIntOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    SetIntOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
    socket_shim::SetKeepaliveTimes(socket);
}

// A length of 0 succeeds without touching the socket. After a failure the caller does not learn
// how many bytes went out, so the same buffer cannot simply be sent again.
bool NetSendAll(SocketHandle socket, const void* data, size_t length) {
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        long long sent = socket_shim::SendBlocking(socket, next, length);
        if (sent < 0) return false;
        // With 10 bytes to send and 4 taken, the next round starts at byte 4 with 6 left.
        next += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool NetReceiveAll(SocketHandle socket, void* buffer, size_t length) {
    char* next = static_cast<char*>(buffer);
    while (length > 0) {
        long long received = socket_shim::Receive(socket, next, length, 0);
        // `length` is above 0 here, so 0 can only mean that the peer closed in order. The error is
        // cleared, or a number from an earlier call would be reported for it. Bytes received
        // before the close stay in `buffer`.
        if (received == 0) {
            socket_shim::SetLastSocketError(0);
            return false;
        }
        if (received < 0) return false;
        next += received;
        length -= static_cast<size_t>(received);
    }
    return true;
}

bool NetWaitReadable(SocketHandle socket, int milliseconds) {
    PollRecord waiting{socket, POLL_READABLE, 0};
    // A poll that fails lets the receive find out what is wrong with the socket.
    return socket_shim::Poll(&waiting, 1, milliseconds) != 0;
}

// A full socket is no failure: it gives 0, and the caller keeps the bytes for later. After a short
// send the caller likewise keeps the rest.
long long NetSendSome(SocketHandle socket, const void* data, size_t length) {
    long long sent = socket_shim::Send(socket, data, length, socket_shim::DONT_WAIT);
    if (sent >= 0) return sent;
    return socket_shim::LastCallWouldBlock() ? 0 : -1;
}

namespace {

// What the system's receive gave, as NetReceiveSome reports it.
long long ReceivedSome(long long received) {
    // The meanings shift here: the system's 0, an orderly close, becomes -1 with error 0, while
    // its "would block" failure becomes 0. Callers must ask for at least one byte, since an empty
    // request could pass for a close.
    if (received > 0) return received;
    if (received == 0) {
        socket_shim::SetLastSocketError(0);
        return -1;
    }
    return socket_shim::LastCallWouldBlock() ? 0 : -1;
}

}  // namespace

long long NetReceiveSome(SocketHandle socket, void* buffer, size_t length) {
    return ReceivedSome(socket_shim::Receive(socket, buffer, length, socket_shim::DONT_WAIT));
}

long long NetReceiveStamped(SocketHandle socket, void* buffer, size_t length, int64_t& arrivedAt) {
    return ReceivedSome(socket_shim::ReceiveStamped(socket, buffer, length, socket_shim::DONT_WAIT, arrivedAt));
}

long long NetReceiveStampedWaiting(SocketHandle socket, void* buffer, size_t length, int64_t& arrivedAt) {
    // The receive itself does the waiting, as no DONT_WAIT is passed. An empty result leads to a
    // wait without limit and another try; the wait's own answer is not needed, because the next
    // receive reports a close or failure.
    for (;;) {
        long long received = ReceivedSome(socket_shim::ReceiveStamped(socket, buffer, length, 0, arrivedAt));
        // Only a socket that never waits as a whole (Windows) comes back empty.
        if (received != 0) return received;
        NetWaitReadable(socket, -1);
    }
}

int NetWaitWritable(const SocketHandle* sockets, size_t count, int milliseconds) {
    std::vector<PollRecord> waiting(count);
    // The handles are copied into fresh poll records on each call, so the caller's array stays
    // unchanged.
    for (size_t i = 0; i < count; ++i) waiting[i] = PollRecord{sockets[i], POLL_WRITABLE, 0};
    int ready = socket_shim::Poll(waiting.data(), waiting.size(), milliseconds);
    // A failed poll comes back as 0, the same as time running out, so the result is never
    // negative.
    return ready > 0 ? ready : 0;
}
