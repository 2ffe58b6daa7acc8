// The thread that serves one accepted connection until it fails.
#pragma once

#include "platform/net/net.h"

void ClientSession(SocketHandle socket);
