// The captured console on both systems: the tests read it while the code
// under test writes from threads of its own, as the sessions do, so a read
// must leave every line written before, during and after it in place.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "tests/support/captured_console.h"

namespace {

std::string Line(int number) { return "알림 : 줄 " + std::to_string(number); }

TEST(CapturedConsole, ReadingWhileAnotherThreadWritesLosesNoLine) {
    constexpr int LINES = 3000;
    CapturedConsole console;
    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int number = 0; number < LINES; ++number) StandardConsole().WriteLine(Line(number).c_str());
        written = true;
    });
    while (!written) console.Text();
    writer.join();

    std::string expected;
    for (int number = 0; number < LINES; ++number) expected += Line(number) + "\n";
    EXPECT_EQ(console.Text(), expected);
    EXPECT_TRUE(console.WaitFor(Line(LINES - 1) + "\n"));
}

}  // namespace
