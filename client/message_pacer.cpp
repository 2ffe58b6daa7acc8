/*
 * Queues entries from a reading thread to a showing thread under one lock, with one condition
 * variable waking both. A bell or new game is paced only while none of its kind is pending; the
 * flag lasts from Push until PacedShown, which the shower calls after a paced entry. In a full
 * queue, chat lines shrink to counts.
 */
#include "client/message_pacer.h"

#include <algorithm>

namespace {

bool IsFolded(const MessagePacer::Entry& entry) { return entry.folded > 0; }

bool IsWaitingChat(const MessagePacer::Entry& entry) {
    // A folded entry keeps its chat type, so the type alone would fold it twice.
    return !IsFolded(entry) && !entry.last && entry.message.type == MSG_CHAT;
}

}  // namespace

// Every type but MSG_BELL gets the countdown's flag, so callers pass only bells and new games.
bool& MessagePacer::PendingFor(int32_t type) { return type == MSG_BELL ? bellPending : countdownPending; }

void MessagePacer::Push(const GameMessage& message) {
    std::unique_lock<std::mutex> guard(lock);
    while (held >= MOST_WAITING && !FoldNewestChat()) changed.wait(guard);
    bool paced = false;
    if (message.type == MSG_BELL || message.type == MSG_NEW_GAME) {
        bool& pending = PendingFor(message.type);
        paced = !pending;
        pending = true;
    }
    waiting.push_back(Entry{message, paced, false, 0, 0});
    ++held;
    changed.notify_all();
}

bool MessagePacer::FoldNewestChat() {
    auto chat = std::find_if(waiting.rbegin(), waiting.rend(), IsWaitingChat);
    if (chat == waiting.rend()) return false;
    // Reverse to forward index: with 5 entries and the chat second from the back, 4 - 1 gives 3.
    size_t at = static_cast<size_t>(waiting.rend() - chat) - 1;
    --held;
    if (at > 0 && IsFolded(waiting[at - 1])) {
        // Counts of 2 and 3 around the chat become 3 and 3, then merge to 6.
        ++waiting[at - 1].folded;
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(at));
        MergeFoldedAfter(at - 1);
    } else {
        waiting[at].folded = 1;
        MergeFoldedAfter(at);
    }
    return true;
}

void MessagePacer::MergeFoldedAfter(size_t at) {
    if (at + 1 >= waiting.size() || !IsFolded(waiting[at + 1])) return;
    waiting[at].folded += waiting[at + 1].folded;
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

void MessagePacer::End(int error) {
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    // Never waits for room and is not in held; its message is only a filler.
    waiting.push_back(Entry{MakeMessage(MSG_JOIN), false, true, error, 0});
    changed.notify_all();
}

MessagePacer::Entry MessagePacer::Take() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return !waiting.empty(); });
    Entry entry = waiting.front();
    waiting.pop_front();
    // Counts left held when they were folded; lowering it again would wrap the unsigned value.
    if (!IsFolded(entry) && !entry.last) --held;
    if (ended) entry.paced = false;
    changed.notify_all();
    return entry;
}

void MessagePacer::PacedShown(int32_t type) {
    std::lock_guard<std::mutex> guard(lock);
    PendingFor(type) = false;
}
