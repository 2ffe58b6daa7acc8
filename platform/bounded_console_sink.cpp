/*
 * Lets writers go on while a slow target is still writing. Write only appends to a bounded buffer,
 * and one background thread swaps the buffer out and passes it to the target with the lock
 * released. Text that does not fit is dropped and counted in lines for a later report.
 */
#include "platform/bounded_console_sink.h"

#include <algorithm>
#include <thread>

BoundedConsoleSink::BoundedConsoleSink(std::unique_ptr<ConsoleSink> target, size_t capacity,
                                       std::function<void(unsigned long long)> reportDropped)
    : target(std::move(target)), capacity(capacity), reportDropped(std::move(reportDropped)) {
    std::thread([this] { Run(); }).detach();
}

BoundedConsoleSink::~BoundedConsoleSink() {
    std::unique_lock<std::mutex> guard(lock);
    stopping = true;
    changed.notify_all();
    // The detached thread uses this object, so destruction waits until its loop has ended.
    changed.wait(guard, [this] { return stopped; });
}

void BoundedConsoleSink::Write(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(lock);
    if (buffered.size() + bytes.size() > capacity) {
        // A piece is dropped whole: "a\nb\nc" counts as 2 lines, and text without a line end as 1.
        dropped += std::max<size_t>(1, std::count(bytes.begin(), bytes.end(), '\n'));
        return;
    }
    buffered += bytes;
    changed.notify_all();
}

void BoundedConsoleSink::Drain() {
    std::unique_lock<std::mutex> guard(lock);
    // An empty buffer is not enough, since the last chunk may still be on its way to the target.
    changed.wait(guard, [this] { return (buffered.empty() && !writing) || stopped; });
}

void BoundedConsoleSink::Run() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return !buffered.empty() || stopping; });
        // Stopping ends the loop only once the buffer is empty, so accepted text is still written.
        if (buffered.empty()) break;
        std::string chunk;
        chunk.swap(buffered);
        writing = true;
        guard.unlock();
        target->Write(chunk);
        guard.lock();
        writing = false;
        changed.notify_all();
        if (dropped > 0 && buffered.empty() && !stopping) {
            unsigned long long lost = dropped;
            // Reset before unlocking, so drops during the report count towards the next one.
            dropped = 0;
            guard.unlock();
            reportDropped(lost);
            guard.lock();
        }
    }
    stopped = true;
    changed.notify_all();
}
