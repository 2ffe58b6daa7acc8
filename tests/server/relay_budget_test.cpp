#include "server/relay_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = RelayBudget::Clock;

constexpr double CONNECTION_RATE = 1000;
constexpr double TABLE_RATE = CONNECTION_RATE * RelayBudget::TABLE_SHARE;

struct Sender {
    SocketHandle socket;
    int linesPerSecond;
};

// The senders send their lines evenly for `seconds`, `registered` players
// at the table; how many lines of each were relayed.
std::vector<int> Relayed(const std::vector<Sender>& senders, int registered, int seconds) {
    RelayBudget budget;
    Clock::time_point start = Clock::now();
    std::vector<int> relayed(senders.size(), 0);
    for (int millisecond = 0; millisecond < seconds * 1000; ++millisecond) {
        Clock::time_point now = start + std::chrono::milliseconds(millisecond);
        for (size_t at = 0; at < senders.size(); ++at) {
            int due = (millisecond + 1) * senders[at].linesPerSecond / 1000 - millisecond * senders[at].linesPerSecond / 1000;
            for (int line = 0; line < due; ++line) {
                relayed[at] += budget.Admit(senders[at].socket, registered, CONNECTION_RATE, now) ? 1 : 0;
            }
        }
    }
    return relayed;
}

struct BudgetCase {
    const char* what;
    std::vector<Sender> senders;
    int registered;
    // Each sender's lines relayed over the run, at least and at most.
    std::vector<int> least;
    std::vector<int> most;
};

constexpr int SECONDS = 10;
// What one of `registered` players may send at once, and in the whole run.
constexpr int BurstOf(int registered) {
    return static_cast<int>(TABLE_RATE / registered > RelayBudget::BURST_LINES ? TABLE_RATE / registered
                                                                               : RelayBudget::BURST_LINES);
}
constexpr int ShareOf(int registered) { return static_cast<int>(TABLE_RATE / registered * SECONDS); }
constexpr int SHARE_OF_EIGHT = ShareOf(8);
constexpr int MOST_OF_EIGHT = ShareOf(8) + BurstOf(8);

// A person typing passes untouched; several senders under their own
// allowance share what the table relays, and a quiet one among them loses
// nothing to the loud ones.
const BudgetCase CASES[] = {
    {"APersonAmongFloodersLosesNothing",
     {{1, 2}, {2, 950}, {3, 950}, {4, 950}, {5, 950}},
     8,
     {2 * SECONDS, SHARE_OF_EIGHT, SHARE_OF_EIGHT, SHARE_OF_EIGHT, SHARE_OF_EIGHT},
     {2 * SECONDS, MOST_OF_EIGHT, MOST_OF_EIGHT, MOST_OF_EIGHT, MOST_OF_EIGHT}},
    {"OneSenderAtAFullTableHasItsShare", {{1, 950}}, 8, {SHARE_OF_EIGHT}, {MOST_OF_EIGHT}},
    {"OneSenderAtAnEmptierTableHasAGreaterShare", {{1, 950}}, 4, {ShareOf(4)}, {ShareOf(4) + BurstOf(4)}},
};

class RelayBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(RelayBudgetTest, EachSenderGetsItsShare) {
    const BudgetCase& test = GetParam();
    std::vector<int> relayed = Relayed(test.senders, test.registered, SECONDS);
    for (size_t at = 0; at < relayed.size(); ++at) {
        EXPECT_GE(relayed[at], test.least[at]) << "sender " << at;
        EXPECT_LE(relayed[at], test.most[at]) << "sender " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, RelayBudgetTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BudgetCase>& info) { return info.param.what; });

// A pasted text of a second's share at once, at a full table, goes whole.
TEST(RelayBudget, APastedTextGoesThroughWhole) {
    RelayBudget budget;
    Clock::time_point now = Clock::now();
    for (int line = 0; line < BurstOf(8); ++line) ASSERT_TRUE(budget.Admit(1, 8, CONNECTION_RATE, now)) << "line " << line;
    EXPECT_FALSE(budget.Admit(1, 8, CONNECTION_RATE, now));
}

// A connection's number handed out again starts with a full share, never
// with what the old one used up.
TEST(RelayBudget, AForgottenSenderStartsAfresh) {
    RelayBudget budget;
    Clock::time_point now = Clock::now();
    for (int line = 0; line < 2 * BurstOf(8); ++line) budget.Admit(7, 8, CONNECTION_RATE, now);
    EXPECT_FALSE(budget.Admit(7, 8, CONNECTION_RATE, now));
    budget.Forget(7);
    EXPECT_TRUE(budget.Admit(7, 8, CONNECTION_RATE, now));
}

}  // namespace
