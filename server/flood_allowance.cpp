#include "server/flood_allowance.h"

#include <algorithm>

#include "shared/game_message.h"

FloodAllowance::FloodAllowance(double perSecond)
    : perSecond(perSecond),
      burst(std::max(1.0, perSecond * BURST_SECONDS)),
      debtLimit(perSecond * DEBT_SECONDS),
      allowance(burst),
      refilledAt(Clock::now()) {}

bool FloodAllowance::Admit(int32_t type, Clock::time_point now) {
    // Flips pace themselves by the turn; only lines and rings reach everybody at will.
    if (type != MSG_CHAT && type != MSG_BELL) return true;
    double elapsed = std::chrono::duration<double>(now - refilledAt).count();
    allowance = std::min(burst, allowance + std::max(0.0, elapsed) * perSecond);
    refilledAt = now;
    allowance -= 1;
    return allowance >= 0;
}

bool FloodAllowance::Exhausted() const { return allowance < -debtLimit; }
