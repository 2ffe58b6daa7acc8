#include "platform/thread/thread.h"

#include <system_error>
#include <thread>

namespace {

thread_local int lastStartError = 0;

}  // namespace

bool StartDetachedThread(SocketProcedure procedure, SocketHandle socket) {
    return StartDetachedThread([procedure, socket] { procedure(socket); });
}

bool StartDetachedThread(std::function<void()> procedure) {
    try {
        std::thread(std::move(procedure)).detach();
        return true;
    } catch (const std::system_error& failure) {
        // The start reports its error in the exception; errno is stale here.
        lastStartError = failure.code().value();
        return false;
    }
}

int LastThreadStartError() { return lastStartError; }
