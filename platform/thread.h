// Detached threads on a procedure that takes one socket, as both programs
// start them. Nothing here throws: a thread that cannot start is a false result.
#pragma once

#include "platform/net.h"

using SocketProcedure = void (*)(SocketHandle socket);

bool StartDetachedThread(SocketProcedure procedure, SocketHandle socket);
