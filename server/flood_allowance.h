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
    // Lines and rings a second: far beyond a person, and beyond a fast
    // computer player's rings; an operator may set another rate.
    static constexpr double DEFAULT_PER_SECOND = 1000;
    // Seconds' worth of refill that may arrive at once: a pasted text, never
    // a wave that overruns the other players' queues.
    static constexpr double BURST_SECONDS = 0.2;
    // Seconds' worth of dropped records, beyond what has refilled, before
    // the connection goes.
    static constexpr double DEBT_SECONDS = 10;

    explicit FloodAllowance(double perSecond = DEFAULT_PER_SECOND);
    // One record of this type arrives now: true when it may be handled.
    bool Admit(int32_t type) { return Admit(type, Clock::now()); }
    bool Admit(int32_t type, Clock::time_point now);
    // The sender has gone far beyond its allowance.
    bool Exhausted() const;
    double Burst() const { return burst; }
    double DebtLimit() const { return debtLimit; }

private:
    double perSecond;
    double burst;
    double debtLimit;
    double allowance;
    Clock::time_point refilledAt;
};
