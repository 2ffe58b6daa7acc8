/*
 * Makes loopback addresses and listening sockets with the socket layer's own calls.
 */
#include "tests/support/loopback_socket_address.h"

SocketAddress LoopbackSocketAddress(int port) {
    SocketAddress address{};
    address.family = NET_FAMILY_IPV4;
    address.port = NetPortToNetworkOrder(port);
    NetParseDottedAddress("127.0.0.1", address.ipv4);
    return address;
}

SocketHandle ListenOn(int port) {
    if (NetStartup() != 0) return INVALID_SOCKET_HANDLE;
    SocketHandle listening = NetCreateTcpSocket();
    // When either step fails the socket is closed, so the caller has one to close only if the
    // handle is valid.
    if (NetBindAny(listening, port) && NetListen(listening, 4)) return listening;
    NetClose(listening);
    return INVALID_SOCKET_HANDLE;
}
