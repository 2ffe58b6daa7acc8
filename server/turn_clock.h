// The turn's clock, which the table's timer (table_timer.h) shows every
// look at the table: it plays the turn of a player who has let it last too
// long, and of an away seat after a short pause, exactly as that player's own
// MSG_TURN would. All of it is serverLock's.
#pragma once

#include <chrono>
#include <cstdint>

#include "server/game_server.h"
#include "shared/table_rules.h"

class TurnClock {
public:
    using Clock = std::chrono::steady_clock;
    // How long before the end of a turn the table is warned.
    static constexpr int WARNING_SECONDS = 3;
    // An away seat's turn is played after this pause, so that the others
    // see whose card it was.
    static constexpr std::chrono::milliseconds AWAY_PAUSE{2000};
    // What a console client shows before the table of the next turn: the
    // countdown before a deal, the bell's strokes after a ring. A person
    // cannot flip a card they have not seen, so this does not count.
    static constexpr std::chrono::milliseconds COUNTDOWN_PAUSE{COUNTDOWN_PAUSE_MS};
    static constexpr std::chrono::milliseconds BELL_PAUSE{BELL_PAUSE_MS};

    TurnClock();

    // 0: turns last as long as their player likes.
    void SetTurnSeconds(int seconds) REQUIRES(gameServer.Lock()) { turnSeconds = seconds; }
    // The turn that comes next starts to count only `pause` after it begins.
    void NextTurnShownAfter(std::chrono::milliseconds pause) REQUIRES(gameServer.Lock()) { nextTurnPause = pause; }
    // One look at the table.
    void Tick(Clock::time_point now) REQUIRES(gameServer.Lock());

private:
    // The turn player's card, played by the server; `noticeEnd` follows the
    // player's name in the notice that comes first (none when nullptr).
    void FlipFor(const char* noticeEnd) REQUIRES(gameServer.Lock());

    int turnSeconds GUARDED_BY(gameServer.Lock());
    uint64_t watchedSerial GUARDED_BY(gameServer.Lock());
    Clock::time_point turnSince GUARDED_BY(gameServer.Lock());
    std::chrono::milliseconds nextTurnPause GUARDED_BY(gameServer.Lock());
    bool warned GUARDED_BY(gameServer.Lock());
};
