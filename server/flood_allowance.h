// What one connection may make the table handle, in the manner of IRC
// servers: one allowance for every record, refilling over time up to a
// burst; what is sent beyond it is dropped unseen, and a connection that
// keeps sending far beyond it is let go. No person ever meets it. On top of
// it, what only costs the others: a connection that has not joined may only
// join, and a ring that took nothing is not judged again before the cards
// have moved, so that nobody's misses outpace the game itself. A record that
// moved the cards (a flip in turn, a ring that took the piles) is given
// back: a player as fast as a machine never meets the allowance by playing;
// a miss is not, whatever else it changed.
#pragma once

#include <chrono>
#include <cstdint>

#include "server/token_bucket.h"

class FloodAllowance {
public:
    using Clock = TokenBucket::Clock;
    // Records a second: far beyond a person, and beyond a fast computer
    // player; an operator may set another rate.
    static constexpr double DEFAULT_PER_SECOND = 1000;
    // Seconds' worth of refill that may arrive at once: a pasted text, never
    // a wave that overruns the other players' queues.
    static constexpr double BURST_SECONDS = 0.2;
    // Seconds' worth of dropped records, beyond what has refilled, before
    // the connection goes.
    static constexpr double DEBT_SECONDS = 10;

    // Where the connection stands when a record of it arrives.
    struct Sender {
        bool joined;
        // Counts every change of the cards.
        uint64_t tableVersion;
    };

    explicit FloodAllowance(double perSecond = DEFAULT_PER_SECOND);
    // One record of this type arrives now: true when it may be handled.
    bool Admit(int32_t type, Sender sender) { return Admit(type, sender, Clock::now()); }
    bool Admit(int32_t type, Sender sender, Clock::time_point now);
    // An admitted record has been handled: the cards stood at `before`
    // versions when it began and at `after` when it ended; `missedRing`, it
    // was a ring that took nothing.
    void NoteHandled(bool missedRing, uint64_t before, uint64_t after);
    // The sender has gone far beyond its allowance.
    bool Exhausted() const;
    double Burst() const { return burst; }
    double DebtLimit() const { return debtLimit; }

private:
    double perSecond;
    double burst;
    double debtLimit;
    TokenBucket allowance;

    bool missedBefore;
    uint64_t missedOnVersion;
};
