// What one connection may make the table handle, in the manner of IRC
// servers: one allowance for every record, refilling over time up to a
// burst; what is sent beyond it is dropped unseen, and a connection that
// keeps sending far beyond it is let go. No person ever meets it. On top of
// it, what only costs the others: a connection that has not joined may only
// join, and rings that took nothing are held to a person's pace and never
// repeated on a table that has not changed since.
#pragma once

#include <chrono>
#include <cstdint>

class FloodAllowance {
public:
    using Clock = std::chrono::steady_clock;
    // Records a second: far beyond a person, and beyond a fast computer
    // player; an operator may set another rate.
    static constexpr double DEFAULT_PER_SECOND = 1000;
    // Seconds' worth of refill that may arrive at once: a pasted text, never
    // a wave that overruns the other players' queues.
    static constexpr double BURST_SECONDS = 0.2;
    // Seconds' worth of dropped records, beyond what has refilled, before
    // the connection goes.
    static constexpr double DEBT_SECONDS = 10;
    // Rings that took nothing: a person who rings as fast as a hand can
    // press, never a stream of relayed bells and loss notices.
    static constexpr double MISSED_RINGS_PER_SECOND = 2;
    static constexpr double MISSED_RING_BURST = 3;

    // Where the connection stands when a record of it arrives.
    struct Sender {
        bool joined;
        // Counts every change of the table the players are shown.
        uint64_t tableVersion;
    };

    explicit FloodAllowance(double perSecond = DEFAULT_PER_SECOND);
    // One record of this type arrives now: true when it may be handled.
    bool Admit(int32_t type, Sender sender) { return Admit(type, sender, Clock::now()); }
    bool Admit(int32_t type, Sender sender, Clock::time_point now);
    // A ring was handled and took nothing, on the table of this version as
    // it stood after that handling.
    void NoteMissedRing(uint64_t tableVersion) { NoteMissedRing(tableVersion, Clock::now()); }
    void NoteMissedRing(uint64_t tableVersion, Clock::time_point now);
    // The sender has gone far beyond its allowance.
    bool Exhausted() const;
    double Burst() const { return burst; }
    double DebtLimit() const { return debtLimit; }

private:
    bool AdmitsRing(uint64_t tableVersion, Clock::time_point now);
    void RefillRings(Clock::time_point now);

    double perSecond;
    double burst;
    double debtLimit;
    double allowance;
    Clock::time_point refilledAt;

    double missedRings;
    Clock::time_point ringsRefilledAt;
    bool missedBefore;
    uint64_t missedOnVersion;
};
