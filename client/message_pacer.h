// Between the thread that reads the connection and the one that shows what
// it read: reading never waits for the bell's strokes or the countdown,
// showing keeps their pace and the arrival order. A bell that comes while
// another's strokes are still to be shown, or a new game during a
// countdown, is shown at once without a pause of its own, so the screen is
// never more than one bell and one countdown behind the table.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "shared/game_message.h"

class MessagePacer {
public:
    struct Entry {
        GameMessage message;
        bool paced;    // its bell strokes or countdown seconds keep their pauses
        bool last;     // the connection has ended: nothing follows
        int endError;  // of the receive that ended it
    };

    // The reader's side. Push waits only while the shower is this far behind.
    void Push(const GameMessage& message);
    void End(int error);
    // The shower's side: waits for the next entry. After the end, every
    // entry still waiting comes without pauses.
    Entry Take();
    // The pauses of a paced entry are over.
    void PacedShown(int32_t type);

private:
    static constexpr size_t MOST_WAITING = 4096;

    bool& PendingFor(int32_t type);

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Entry> waiting;
    bool ended = false;
    bool bellPending = false;
    bool countdownPending = false;
};
