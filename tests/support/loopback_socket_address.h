// This machine's loopback address on a port, in the form the socket layer
// and SocketEndpoint::Connect take.
#pragma once

#include "platform/net/net.h"

SocketAddress LoopbackSocketAddress(int port);
