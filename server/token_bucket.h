// Tokens that refill at a rate, up to a cap, as time goes by: the shape of
// every allowance of the server (FloodAllowance per connection, RelayBudget
// per sender). Taking tokens is the owner's own rule.
#pragma once

#include <chrono>

struct TokenBucket {
    using Clock = std::chrono::steady_clock;

    // Adds `perSecond` for every second since the last refill, but never past
    // `cap`; a clock that went back adds nothing.
    void Refill(double perSecond, double cap, Clock::time_point now);

    double tokens;
    Clock::time_point refilledAt;
};
