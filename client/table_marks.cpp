/*
 * Keeps the bell's and the countdown's marks as two end times: Note sets them from arriving
 * messages, FaceAt derives what shows at a given moment, and NextChange finds when that will
 * differ.
 */
#include "client/table_marks.h"

#include "shared/table_rules.h"

namespace {

constexpr std::chrono::milliseconds RING_LASTS{BELL_PAUSE_MS};
constexpr std::chrono::milliseconds COUNTDOWN_LASTS{COUNTDOWN_PAUSE_MS};
constexpr std::chrono::milliseconds COUNTDOWN_STEP{COUNTDOWN_STEP_PAUSE_MS};

}  // namespace

void TableMarks::Note(const GameMessage& message, Clock::time_point now) {
    Face face = FaceAt(now);
    if (message.type == MSG_BELL && !face.ringing) ringEnds = now + RING_LASTS;
    if (message.type == MSG_NEW_GAME && face.secondsLeft == 0) countdownEnds = now + COUNTDOWN_LASTS;
}

TableMarks::Face TableMarks::FaceAt(Clock::time_point now) const {
    Face face{now < ringEnds, 0};
    if (now < countdownEnds) {
        auto left = countdownEnds - now;
        // Rounds up, so a step counts until it is fully over: one step and a tick left show 2,
        // exactly one step shows 1.
        face.secondsLeft = static_cast<int>((left + COUNTDOWN_STEP - Clock::duration(1)) / COUNTDOWN_STEP);
    }
    return face;
}

bool TableMarks::NextChange(Clock::time_point now, Clock::time_point& change) const {
    Face face = FaceAt(now);
    bool changes = false;
    if (face.ringing) {
        change = ringEnds;
        changes = true;
    }
    if (face.secondsLeft > 0) {
        // The moment one step fewer is left: at 3 that is two steps before the end, at 1 the end
        // itself.
        Clock::time_point nextSecond = countdownEnds - (face.secondsLeft - 1) * COUNTDOWN_STEP;
        if (!changes || nextSecond < change) change = nextSecond;
        changes = true;
    }
    return changes;
}
