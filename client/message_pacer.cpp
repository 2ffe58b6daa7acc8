/*
 * Queues messages between two threads under one lock and one condition variable, so each push and
 * take wakes all waiters and each checks its own condition again. A pending flag goes up in Push
 * and comes down in PacedShown, which has to follow every paced entry.
 */
#include "client/message_pacer.h"

bool& MessagePacer::PendingFor(int32_t type) { return type == MSG_BELL ? bellPending : countdownPending; }

void MessagePacer::Push(const GameMessage& message) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return waiting.size() < MOST_WAITING; });
    bool paced = false;
    if (message.type == MSG_BELL || message.type == MSG_NEW_GAME) {
        bool& pending = PendingFor(message.type);
        // Of two bells pushed before PacedShown, the first finds the flag down and is paced, the
        // second finds it up and is not.
        paced = !pending;
        pending = true;
    }
    waiting.push_back(Entry{message, paced, false, 0});
    changed.notify_all();
}

void MessagePacer::End(int error) {
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    // Queued without waiting for room; the message is only a filler beside the error.
    waiting.push_back(Entry{MakeMessage(MSG_JOIN), false, true, error});
    changed.notify_all();
}

MessagePacer::Entry MessagePacer::Take() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return !waiting.empty(); });
    Entry entry = waiting.front();
    waiting.pop_front();
    if (ended) entry.paced = false;
    changed.notify_all();
    return entry;
}

void MessagePacer::PacedShown(int32_t type) {
    std::lock_guard<std::mutex> guard(lock);
    PendingFor(type) = false;
}
