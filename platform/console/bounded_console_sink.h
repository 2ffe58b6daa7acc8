// A console sink that never makes the program wait for its reader: the bytes
// go into a bounded buffer that a thread of its own writes to the real sink,
// lines that come close together in one write a moment later.
// A reader that does not keep up (a pipe nobody reads, a terminal stopped
// with Ctrl-S) costs whole lines, never the program; once the buffer drains
// the sink reports how many were lost.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/console/console_sink.h"

class BoundedConsoleSink : public ConsoleSink {
public:
    // `reportDropped` runs on the sink's thread, without any of its locks,
    // once lines were dropped and the buffer has drained; it is meant to
    // write one line through the console that feeds this sink.
    BoundedConsoleSink(std::unique_ptr<ConsoleSink> target, size_t capacity,
                       std::function<void(unsigned long long dropped)> reportDropped);
    // Whatever is buffered is written first.
    ~BoundedConsoleSink() override;

    // Takes the bytes whole, or drops them whole when they do not fit.
    void Write(const std::string& bytes) override;
    // Waits until everything taken so far has been written.
    void Drain();

private:
    void Run();

    std::unique_ptr<ConsoleSink> target;
    const size_t capacity;
    std::function<void(unsigned long long)> reportDropped;

    std::mutex lock;
    std::condition_variable changed;
    std::string buffered;
    unsigned long long dropped = 0;
    bool idle = false;     // the thread waits for a first line
    int drainers = 0;      // callers of Drain waiting
    bool writing = false;
    bool stopping = false;
    bool stopped = false;
};
