#include "tests/support/loopback_socket_address.h"

SocketAddress LoopbackSocketAddress(int port) {
    SocketAddress address{};
    address.family = NET_FAMILY_IPV4;
    address.port = NetPortToNetworkOrder(port);
    NetParseDottedAddress("127.0.0.1", address.ipv4);
    return address;
}
