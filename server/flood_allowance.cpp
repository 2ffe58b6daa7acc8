#include "server/flood_allowance.h"

#include <algorithm>

#include "shared/game_message.h"

FloodAllowance::FloodAllowance(double perSecond)
    : perSecond(perSecond),
      burst(std::max(1.0, perSecond * BURST_SECONDS)),
      debtLimit(perSecond * DEBT_SECONDS),
      allowance{burst, Clock::now()},
      missedBefore(false),
      missedOnVersion(0) {}

bool FloodAllowance::Admit(int32_t type, Sender sender, Clock::time_point now) {
    // Every record counts, also the ones dropped below: a flood of them is
    // let go like any other.
    allowance.Refill(perSecond, burst, now);
    allowance.tokens -= 1;
    if (allowance.tokens < 0) return false;
    if (!sender.joined) return type == MSG_JOIN;
    // Judging the same table again can only miss again.
    return type != MSG_BELL || !missedBefore || sender.tableVersion != missedOnVersion;
}

void FloodAllowance::NoteHandled(bool missedRing, uint64_t before, uint64_t after) {
    // A miss takes nothing, whatever else moved meanwhile.
    if (missedRing) {
        missedBefore = true;
        missedOnVersion = after;
        return;
    }
    if (after != before) allowance.tokens = std::min(burst, allowance.tokens + 1);
}

bool FloodAllowance::Exhausted() const { return allowance.tokens < -debtLimit; }
