/*
 * Runs a procedure on a detached std::thread and turns a failed start into false.
 */
#include "platform/thread.h"

#include <system_error>
#include <thread>

bool StartDetachedThread(SocketProcedure procedure, SocketHandle socket) {
    try {
        std::thread(procedure, socket).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
