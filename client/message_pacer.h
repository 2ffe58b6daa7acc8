// Between the thread that reads the connection and the one that shows what
// it read: reading never waits for the bell's strokes or the countdown,
// showing keeps their pace and the arrival order. A bell that comes while
// another's strokes are still to be shown, or a new game during a
// countdown, is shown at once without a pause of its own, so the screen is
// never more than one bell and one countdown behind the table. Chat lines
// that come faster than the showing can keep up are folded into a count of
// the lines skipped, in their place, so that the reading never stops and the
// server never has to let this player go for a queue it cannot empty.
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
        // More than 0: no message, but this many chat lines skipped here.
        long long folded;
    };

    // The reader's side. When MOST_WAITING messages wait, the newest chat
    // line waiting is folded to make room; only when none of them is a chat
    // line does Push wait.
    void Push(const GameMessage& message);
    void End(int error);
    // The shower's side: waits for the next entry. After the end, every
    // entry still waiting comes without pauses.
    Entry Take();
    // The pauses of a paced entry are over.
    void PacedShown(int32_t type);

    // Messages waiting to be shown, at most: far more than a table sends
    // during a bell's strokes and a countdown.
    static constexpr size_t MOST_WAITING = 4096;

private:
    bool& PendingFor(int32_t type);
    // False when no chat line waits.
    bool FoldNewestChat();
    // The entry at `at` is a count of skipped lines and takes in the one
    // after it, if that is one too.
    void MergeFoldedAfter(size_t at);

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Entry> waiting;
    // Entries that hold a message: every one but the counts of skipped lines.
    size_t held = 0;
    bool ended = false;
    bool bellPending = false;
    bool countdownPending = false;
};
