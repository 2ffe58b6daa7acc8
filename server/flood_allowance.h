// How many chat lines and rings one connection may send, in the manner of
// IRC servers: an allowance that refills over time up to a burst. What is
// sent beyond it is dropped unseen; a connection that keeps sending far
// beyond it is let go. No person ever meets it.
#pragma once

#include <chrono>
#include <cstdint>

class FloodAllowance {
public:
    using Clock = std::chrono::steady_clock;
    // Far beyond a person, and beyond what a benchmark that waits for each
    // relayed line before the next can send; a flood of 15,000 lines a
    // second is cut to this and let go within seconds.
    static constexpr double REFILL_PER_SECOND = 4000;
    static constexpr double BURST = 8000;
    // Records dropped, beyond what has refilled, before the connection goes.
    static constexpr double DEBT_LIMIT = 40000;

    FloodAllowance();
    // One record of this type arrives now: true when it may be handled.
    bool Admit(int32_t type) { return Admit(type, Clock::now()); }
    bool Admit(int32_t type, Clock::time_point now);
    // The sender has gone far beyond its allowance.
    bool Exhausted() const;

private:
    double allowance;
    Clock::time_point refilledAt;
};
