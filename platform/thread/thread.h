// Detached threads, as both programs start them. Nothing here throws: a
// thread that cannot start is a false result.
#pragma once

#include <functional>

#include "platform/net/net.h"

using SocketProcedure = void (*)(SocketHandle socket);

bool StartDetachedThread(SocketProcedure procedure, SocketHandle socket);
bool StartDetachedThread(std::function<void()> procedure);
// The error number the last failed thread start on this thread reported.
int LastThreadStartError();
