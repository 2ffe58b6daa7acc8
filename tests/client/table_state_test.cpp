#include "client/table_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/captured_console.h"

namespace {

// The pictures drawn, noted where each starts and where it ends by the
// snapshot's first top card count. The first picture stops
// halfway until another has been drawn: a drawing that lets another one in
// meanwhile shows up as pictures torn into each other or as an older one
// last. For a table state that lets none in, the wait ends after a while;
// what it waited for never comes, so the while decides nothing there.
class PictureLog {
public:
    void Draw(const GameMessage& snapshot) {
        std::unique_lock<std::mutex> guard(lock);
        std::string count = std::to_string(snapshot.players[0].topCount);
        drawn += " start " + count;
        bool first = !started;
        started = true;
        changed.notify_all();
        if (first) changed.wait_for(guard, std::chrono::seconds(1), [this] { return finished > 0; });
        drawn += " end " + count;
        ++finished;
        changed.notify_all();
    }
    // Returns once the first picture is halfway drawn.
    void WaitForFirst() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return started; });
    }
    std::string Drawn() {
        std::lock_guard<std::mutex> guard(lock);
        return drawn;
    }

private:
    std::string drawn;
    bool started = false;
    int finished = 0;
    std::mutex lock;
    std::condition_variable changed;
};

PictureLog* pictures = nullptr;

void DrawIntoLog(const GameMessage& snapshot) { pictures->Draw(snapshot); }

GameMessage Snapshot(int topCount) {
    GameMessage snapshot = MakeMessage(MSG_STATE);
    snapshot.players[0].topFruit = 1;
    snapshot.players[0].topCount = topCount;
    return snapshot;
}

// The keyboard draws the last snapshot (the table command, a window
// change); the shower draws each snapshot where it came among the messages.
enum class Drawer { KEYBOARD, SHOWER };

void DrawAs(Drawer drawer, TableState& table, const GameMessage& arrived) {
    if (drawer == Drawer::KEYBOARD)
        table.ShowLastState();
    else
        table.ShowArrivedState(arrived);
}

struct OrderCase {
    const char* what;
    Drawer first;
    Drawer second;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.what; }

class DrawingOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override { pictures = &log; }
    void TearDown() override { pictures = nullptr; }

    CapturedConsole console;  // a pipe: no fixed area, every table a picture
    PictureLog log;
    TableState table{DrawIntoLog};
};

// A newer snapshot arrives while an older picture is being drawn; whoever
// draws next, the newer table is what the player sees last.
TEST_P(DrawingOrder, APictureStartedFirstEndsFirstAndTheNewestStaysLast) {
    GameMessage older = Snapshot(1);
    GameMessage newer = Snapshot(2);
    table.TakeArrival(older);
    std::thread first([&] { DrawAs(GetParam().first, table, older); });
    log.WaitForFirst();
    table.TakeArrival(newer);
    std::thread second([&] { DrawAs(GetParam().second, table, newer); });
    first.join();
    second.join();
    EXPECT_EQ(log.Drawn(), " start 1 end 1 start 2 end 2");
}

INSTANTIATE_TEST_SUITE_P(Drawers, DrawingOrder,
                         ::testing::Values(OrderCase{"keyboard, then shower", Drawer::KEYBOARD, Drawer::SHOWER},
                                           OrderCase{"shower, then keyboard", Drawer::SHOWER, Drawer::KEYBOARD}));

}  // namespace
