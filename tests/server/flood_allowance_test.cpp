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
        EXPECT_EQ(AdmitAtOnce(allowance, type, FloodAllowance::BURST, now), FloodAllowance::BURST);
        EXPECT_EQ(AdmitAtOnce(allowance, type, 10, now), 0);
        EXPECT_FALSE(allowance.Exhausted());
    }
}

TEST(FloodAllowance, TheAllowanceRefillsOverTime) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    AdmitAtOnce(allowance, MSG_CHAT, FloodAllowance::BURST, now);
    now += std::chrono::milliseconds(100);
    int refilled = static_cast<int>(FloodAllowance::REFILL_PER_SECOND / 10);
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
    for (int32_t type : {int32_t{MSG_JOIN}, int32_t{MSG_TURN}, int32_t{MSG_STATE}, int32_t{99}}) {
        EXPECT_EQ(AdmitAtOnce(allowance, type, 3 * FloodAllowance::BURST, now), 3 * FloodAllowance::BURST);
    }
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, FloodAllowance::BURST, now), FloodAllowance::BURST);
}

TEST(FloodAllowance, FloodingFarBeyondItExhaustsTheConnection) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    AdmitAtOnce(allowance, MSG_CHAT, FloodAllowance::BURST + FloodAllowance::DEBT_LIMIT, now);
    EXPECT_FALSE(allowance.Exhausted());
    allowance.Admit(MSG_CHAT, now);
    EXPECT_TRUE(allowance.Exhausted());
}

}  // namespace
