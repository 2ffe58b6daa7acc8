/*
 * Writers append to one string under the lock; a detached thread swaps it out and writes it with
 * the lock released, so a slow target holds up that thread and not the writers. Both sides wait on
 * the same condition variable, each with its own predicate. The destructor returns only after the
 * thread has set `stopped`.
 */
#include "platform/console/bounded_console_sink.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Lines that follow a first one within this long go out with it: a busy
// server wakes the writing thread once per batch, not once per line.
constexpr std::chrono::milliseconds BATCH{20};

}  // namespace

BoundedConsoleSink::BoundedConsoleSink(std::unique_ptr<ConsoleSink> target, size_t capacity,
                                       std::function<void(unsigned long long)> reportDropped)
    : target(std::move(target)), capacity(capacity), reportDropped(std::move(reportDropped)) {
    std::thread([this] { Run(); }).detach();
}

BoundedConsoleSink::~BoundedConsoleSink() {
    std::unique_lock<std::mutex> guard(lock);
    stopping = true;
    changed.notify_all();
    changed.wait(guard, [this] { return stopped; });
}

void BoundedConsoleSink::Write(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(lock);
    if (buffered.size() + bytes.size() > capacity) {
        // "a\nb\n" counts as two lost lines, a piece without a line feed as one.
        dropped += std::max<size_t>(1, std::count(bytes.begin(), bytes.end(), '\n'));
        return;
    }
    buffered += bytes;
    if (idle || buffered.size() > capacity / 2) changed.notify_all();
}

void BoundedConsoleSink::Drain() {
    std::unique_lock<std::mutex> guard(lock);
    ++drainers;
    changed.notify_all();
    // An empty buffer is not enough: the swapped-out chunk may still be on its way to the target.
    changed.wait(guard, [this] { return (buffered.empty() && !writing) || stopped; });
    --drainers;
}

void BoundedConsoleSink::Run() {
    std::unique_lock<std::mutex> guard(lock);
    auto urgent = [this] { return stopping || drainers > 0 || buffered.size() > capacity / 2; };
    for (;;) {
        idle = true;
        changed.wait(guard, [this] { return !buffered.empty() || stopping; });
        idle = false;
        changed.wait_for(guard, BATCH, urgent);
        // Only stopping gets here with nothing buffered; leftover bytes take another round first.
        if (buffered.empty()) break;
        std::string chunk;
        chunk.swap(buffered);
        writing = true;
        guard.unlock();
        target->Write(chunk);
        guard.lock();
        // The report's own line is part of this write for Drain.
        if (dropped > 0 && buffered.empty() && !stopping) {
            unsigned long long lost = dropped;
            // Reset before unlocking, so lines dropped during the report count towards the next
            // one.
            dropped = 0;
            guard.unlock();
            reportDropped(lost);
            guard.lock();
        }
        writing = false;
        changed.notify_all();
    }
    stopped = true;
    changed.notify_all();
}
