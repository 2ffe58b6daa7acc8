#include "server/table_timer.h"

#include <thread>

#include "platform/thread/thread.h"
#include "server/globals.h"

namespace {

// The objects it looks at are named, not captured: each look holds the lock
// that guards them.
void RunTableTimer() {
    for (;;) {
        std::this_thread::sleep_for(TABLE_TIMER_TICK);
        GameServer::Guard guard;
        TurnClock::Clock::time_point now = TurnClock::Clock::now();
        turnClock.Tick(now);
        computerSeats.Tick(now);
    }
}

}  // namespace

bool StartTableTimer() { return StartDetachedThread(RunTableTimer); }
