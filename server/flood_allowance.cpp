#include "server/flood_allowance.h"

#include <algorithm>

#include "shared/game_message.h"

FloodAllowance::FloodAllowance(double perSecond)
    : perSecond(perSecond),
      burst(std::max(1.0, perSecond * BURST_SECONDS)),
      debtLimit(perSecond * DEBT_SECONDS),
      allowance(burst),
      refilledAt(Clock::now()),
      missedRings(MISSED_RING_BURST),
      ringsRefilledAt(refilledAt),
      missedBefore(false),
      missedOnVersion(0) {}

bool FloodAllowance::Admit(int32_t type, Sender sender, Clock::time_point now) {
    // Every record counts, also the ones dropped below: a flood of them is
    // let go like any other.
    double elapsed = std::chrono::duration<double>(now - refilledAt).count();
    allowance = std::min(burst, allowance + std::max(0.0, elapsed) * perSecond);
    refilledAt = now;
    allowance -= 1;
    if (allowance < 0) return false;
    if (!sender.joined) return type == MSG_JOIN;
    return type != MSG_BELL || AdmitsRing(sender.tableVersion, now);
}

void FloodAllowance::NoteMissedRing(uint64_t tableVersion, Clock::time_point now) {
    RefillRings(now);
    missedRings -= 1;
    missedBefore = true;
    missedOnVersion = tableVersion;
}

bool FloodAllowance::Exhausted() const { return allowance < -debtLimit; }

// Judging the same table again can only miss again.
bool FloodAllowance::AdmitsRing(uint64_t tableVersion, Clock::time_point now) {
    if (missedBefore && tableVersion == missedOnVersion) return false;
    RefillRings(now);
    return missedRings >= 1;
}

void FloodAllowance::RefillRings(Clock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - ringsRefilledAt).count();
    missedRings = std::min(MISSED_RING_BURST, missedRings + std::max(0.0, elapsed) * MISSED_RINGS_PER_SECOND);
    ringsRefilledAt = now;
}
