/*
 * Hands the end of the run to the waiting thread through a mutex-guarded flag that stays set, so a
 * late Wait returns at once.
 */
#include "client/client_ending.h"

void ClientEnding::Tell(const ClientEnd& end) {
    std::lock_guard<std::mutex> guard(lock);
    if (ended) return;
    first = end;
    ended = true;
    told.notify_all();
}

ClientEnd ClientEnding::Wait() {
    std::unique_lock<std::mutex> guard(lock);
    told.wait(guard, [this] { return ended; });
    return first;
}
