// The bell's strokes and the deal's countdown as marks on the laid-out
// table, where they take no time from the messages: each stands from its
// message's arrival for as long as the plain console's pauses for it last.
// A bell during the strokes joins that ring, as it does on the plain console.
#pragma once

#include <chrono>

#include "shared/game_message.h"

class TableMarks {
public:
    using Clock = std::chrono::steady_clock;

    struct Face {
        bool ringing;     // the bell's mark stands
        int secondsLeft;  // of the countdown, from COUNTDOWN_FROM down; 0 without one
        bool operator==(const Face& other) const {
            return ringing == other.ringing && secondsLeft == other.secondsLeft;
        }
    };

    void Note(const GameMessage& message, Clock::time_point now);
    Face FaceAt(Clock::time_point now) const;
    // When the face next changes; false while it stands as it is.
    bool NextChange(Clock::time_point now, Clock::time_point& change) const;

private:
    Clock::time_point ringEnds;
    Clock::time_point countdownEnds;
};
