#include "server/flood_allowance.h"

#include <gtest/gtest.h>

#include "shared/game_message.h"

namespace {

using Clock = FloodAllowance::Clock;

// Records of `type` arriving all at one moment; how many were admitted.
int AdmitAtOnce(FloodAllowance& allowance, int32_t type, int count, Clock::time_point now) {
    int admitted = 0;
    for (int i = 0; i < count; ++i) admitted += allowance.Admit(type, now) ? 1 : 0;
    return admitted;
}

TEST(FloodAllowance, ABurstIsAdmittedAndWhatFollowsAtOnceIsDropped) {
    for (int32_t type : {MSG_CHAT, MSG_BELL}) {
        SCOPED_TRACE(type);
        FloodAllowance allowance;
        Clock::time_point now = Clock::now();
        int burst = static_cast<int>(allowance.Burst());
        EXPECT_EQ(AdmitAtOnce(allowance, type, burst, now), burst);
        EXPECT_EQ(AdmitAtOnce(allowance, type, 10, now), 0);
        EXPECT_FALSE(allowance.Exhausted());
    }
}

TEST(FloodAllowance, TheAllowanceRefillsOverTime) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    AdmitAtOnce(allowance, MSG_CHAT, static_cast<int>(allowance.Burst()), now);
    now += std::chrono::milliseconds(100);
    int refilled = static_cast<int>(FloodAllowance::DEFAULT_PER_SECOND / 10);
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, refilled + 10, now), refilled);
}

// A person typing, however fast, never meets it.
TEST(FloodAllowance, TenLinesASecondForAnHourAreAllAdmitted) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    for (int line = 0; line < 36000; ++line) {
        now += std::chrono::milliseconds(100);
        ASSERT_TRUE(allowance.Admit(MSG_CHAT, now)) << "line " << line;
    }
}

TEST(FloodAllowance, FlipsAndOtherRecordsAreNotCounted) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    int burst = static_cast<int>(allowance.Burst());
    for (int32_t type : {int32_t{MSG_JOIN}, int32_t{MSG_TURN}, int32_t{MSG_STATE}, int32_t{99}}) {
        EXPECT_EQ(AdmitAtOnce(allowance, type, 3 * burst, now), 3 * burst);
    }
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, burst, now), burst);
}

// An operator's rate scales the burst, and what was dropped beyond it is
// repaid at that rate before the next line goes through.
TEST(FloodAllowance, AnOperatorsRateReplacesTheDefault) {
    FloodAllowance allowance(10);
    Clock::time_point now = Clock::now();
    int burst = static_cast<int>(allowance.Burst());
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, 20, now), burst);
    now += std::chrono::milliseconds(1000 * (20 - burst) / 10);
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, 20, now), 0);
    now += std::chrono::milliseconds(1000 * (40 - burst) / 10 - 1000 * (20 - burst) / 10 + burst * 100);
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, 20, now), burst);
}

TEST(FloodAllowance, FloodingFarBeyondItExhaustsTheConnection) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    AdmitAtOnce(allowance, MSG_CHAT, static_cast<int>(allowance.Burst() + allowance.DebtLimit()), now);
    EXPECT_FALSE(allowance.Exhausted());
    allowance.Admit(MSG_CHAT, now);
    EXPECT_TRUE(allowance.Exhausted());
}

}  // namespace
