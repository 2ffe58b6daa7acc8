#include "server/flood_allowance.h"

#include <algorithm>

#include "shared/game_message.h"

FloodAllowance::FloodAllowance() : allowance(BURST), refilledAt(Clock::now()) {}

bool FloodAllowance::Admit(int32_t type, Clock::time_point now) {
    // Flips pace themselves by the turn; only lines and rings reach everybody at will.
    if (type != MSG_CHAT && type != MSG_BELL) return true;
    double elapsed = std::chrono::duration<double>(now - refilledAt).count();
    allowance = std::min(BURST, allowance + std::max(0.0, elapsed) * REFILL_PER_SECOND);
    refilledAt = now;
    allowance -= 1;
    return allowance >= 0;
}

bool FloodAllowance::Exhausted() const { return allowance < -DEBT_LIMIT; }
