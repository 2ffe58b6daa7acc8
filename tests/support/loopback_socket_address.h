// This machine's loopback address on a port, in the form the socket layer
// and SocketEndpoint::Connect take; and a listener of the socket layer's on
// that port.
#pragma once

#include "platform/net/net.h"

SocketAddress LoopbackSocketAddress(int port);

// The socket library started, a socket listening on `port` of every address;
// INVALID_SOCKET_HANDLE when the port cannot be had.
SocketHandle ListenOn(int port);
