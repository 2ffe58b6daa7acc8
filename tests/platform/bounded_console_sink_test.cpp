/*
 * Checks that a bounded sink neither blocks its writer nor loses lines unreported when its target
 * stands still. StoppedConsole puts the sink in front of a StoppedSink and adds up what the drop
 * callback reports. A test writes lines, releases the target and calls Drain before it compares
 * the target's text with those totals.
 */
#include "platform/console/bounded_console_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace {

// A console whose reader has stopped (a full pipe, Ctrl-S) until released.
class StoppedSink : public ConsoleSink {
public:
    // Waiting gives up the lock, so Release can take it. The flag stays set, so writes after a
    // release pass at once.
    void Write(const std::string& bytes) override {
        std::unique_lock<std::mutex> guard(lock);
        released.wait(guard, [this] { return running; });
        written += bytes;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        running = true;
        released.notify_all();
    }
    std::string Written() {
        std::lock_guard<std::mutex> guard(lock);
        return written;
    }

private:
    std::mutex lock;
    std::condition_variable released;
    bool running = false;
    std::string written;
};

const std::string LINE = "알림 : 게임을 시작합니다\n";
const size_t CAPACITY = 100 * LINE.size();

struct StoppedConsole {
    StoppedConsole() {
        auto owned = std::make_unique<StoppedSink>();
        target = owned.get();
        // The callback captures `this`, so a StoppedConsole must stay where it was built.
        sink = std::make_unique<BoundedConsoleSink>(std::move(owned), CAPACITY, [this](unsigned long long dropped) {
            reported += dropped;
            ++reports;
            sink->Write("dropped " + std::to_string(dropped) + "\n");
        });
    }
    // Owned by `sink` and valid only as long as it lives.
    StoppedSink* target;
    std::unique_ptr<BoundedConsoleSink> sink;
    unsigned long long reported = 0;
    int reports = 0;
};

// Every write returns while nobody reads; the lines that did not fit are
// dropped whole, and once the console drains one line says how many.
TEST(BoundedConsoleSink, AConsoleThatDoesNotDrainCostsLinesNeverTheWriter) {
    StoppedConsole console;
    const int lines = 10000;
    for (int line = 0; line < lines; ++line) console.sink->Write(LINE);
    console.target->Release();
    console.sink->Drain();
    std::string written = console.target->Written();
    // Less one for the report, which is a line too.
    size_t kept = static_cast<size_t>(std::count(written.begin(), written.end(), '\n')) - 1;
    EXPECT_EQ(console.reports, 1);
    // No line may vanish uncounted. With at most 200 kept, as checked next, at least 9800 must be
    // reported.
    EXPECT_EQ(kept + console.reported, static_cast<size_t>(lines));
    // The buffer, and the chunk its thread was writing when the reader stopped.
    EXPECT_LE(kept * LINE.size(), 2 * CAPACITY);
    std::string report = "dropped " + std::to_string(console.reported) + "\n";
    EXPECT_EQ(written.substr(written.size() - report.size()), report);
    EXPECT_EQ(written.substr(0, kept * LINE.size()).find("dropped"), std::string::npos) << "only whole lines kept";
}

TEST(BoundedConsoleSink, AConsoleThatKeepsUpLosesNothing) {
    StoppedConsole console;
    console.target->Release();
    for (int line = 0; line < 10000; ++line) {
        console.sink->Write(LINE);
        // Leaves at most 50 lines waiting, half of what fits, so nothing has to be dropped.
        if (line % 50 == 0) console.sink->Drain();
    }
    console.sink->Drain();
    EXPECT_EQ(console.target->Written().size(), 10000 * LINE.size());
    EXPECT_EQ(console.reports, 0);
}

}  // namespace
