// The server's one timer: a thread that looks at the table a few times a
// second under serverLock. It plays the turn of a player who has let it last
// too long, and of an away seat after a short pause, exactly as that
// player's own MSG_TURN would; and it gives the computer seats their turn.
#pragma once

#include <chrono>
#include <cstdint>

#include "shared/table_rules.h"

class TurnClock {
public:
    using Clock = std::chrono::steady_clock;
    // How long before the end of a turn the table is warned.
    static constexpr int WARNING_SECONDS = 3;
    // An away seat's turn is played after this pause, so that the others
    // see whose card it was.
    static constexpr std::chrono::milliseconds AWAY_PAUSE{2000};
    static constexpr std::chrono::milliseconds TICK{100};
    // What a console client shows before the table of the next turn: the
    // countdown before a deal, the bell's strokes after a ring. A person
    // cannot flip a card they have not seen, so this does not count.
    static constexpr std::chrono::milliseconds COUNTDOWN_PAUSE{COUNTDOWN_PAUSE_MS};
    static constexpr std::chrono::milliseconds BELL_PAUSE{BELL_PAUSE_MS};

    TurnClock();

    // 0: turns last as long as their player likes.
    void SetTurnSeconds(int seconds) { turnSeconds = seconds; }
    // The thread starts; it runs as long as the process.
    bool Start();
    // The turn that comes next starts to count only `pause` after it begins;
    // under serverLock.
    void NextTurnShownAfter(std::chrono::milliseconds pause) { nextTurnPause = pause; }
    // One look at the table; under serverLock.
    void Tick(Clock::time_point now);

private:
    void Run();
    // The turn player's card, played by the server; `noticeEnd` follows the
    // player's name in the notice that comes first (none when nullptr).
    void FlipFor(const char* noticeEnd);

    int turnSeconds;
    uint64_t watchedSerial;
    Clock::time_point turnSince;
    std::chrono::milliseconds nextTurnPause;
    bool warned;
};
