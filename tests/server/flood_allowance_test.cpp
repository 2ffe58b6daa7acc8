#include "server/flood_allowance.h"

#include <gtest/gtest.h>

#include "shared/game_message.h"

namespace {

using Clock = FloodAllowance::Clock;

const FloodAllowance::Sender JOINED{true, 0};
const FloodAllowance::Sender STRANGER{false, 0};

// Records of `type` arriving all at one moment; how many were admitted.
int AdmitAtOnce(FloodAllowance& allowance, int32_t type, int count, Clock::time_point now,
                FloodAllowance::Sender sender = JOINED) {
    int admitted = 0;
    for (int i = 0; i < count; ++i) admitted += allowance.Admit(type, sender, now) ? 1 : 0;
    return admitted;
}

TEST(FloodAllowance, ABurstIsAdmittedAndWhatFollowsAtOnceIsDropped) {
    for (int32_t type : {int32_t{MSG_CHAT}, int32_t{MSG_TURN}, int32_t{MSG_JOIN}, int32_t{99}}) {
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
        ASSERT_TRUE(allowance.Admit(MSG_CHAT, JOINED, now)) << "line " << line;
    }
}

// Flips out of turn and records of no known type take the table's lock like
// a chat line: they draw on the same allowance.
TEST(FloodAllowance, EveryTypeDrawsOnTheSameAllowance) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    int burst = static_cast<int>(allowance.Burst());
    int share = burst / 4;
    for (int32_t type : {int32_t{MSG_TURN}, int32_t{MSG_STATE}, int32_t{99}}) {
        EXPECT_EQ(AdmitAtOnce(allowance, type, share, now), share);
    }
    EXPECT_EQ(AdmitAtOnce(allowance, MSG_CHAT, burst, now), burst - 3 * share);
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
    for (FloodAllowance::Sender sender : {JOINED, STRANGER}) {
        FloodAllowance allowance;
        Clock::time_point now = Clock::now();
        AdmitAtOnce(allowance, 99, static_cast<int>(allowance.Burst() + allowance.DebtLimit()), now, sender);
        EXPECT_FALSE(allowance.Exhausted());
        allowance.Admit(99, sender, now);
        EXPECT_TRUE(allowance.Exhausted());
    }
}

// Before its join a connection has no seat to chat, flip or ring from.
TEST(FloodAllowance, AConnectionThatHasNotJoinedMayOnlyJoin) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    for (int32_t type : {int32_t{MSG_CHAT}, int32_t{MSG_TURN}, int32_t{MSG_BELL}, int32_t{MSG_STATE}, int32_t{99}}) {
        EXPECT_FALSE(allowance.Admit(type, STRANGER, now)) << "type " << type;
    }
    EXPECT_TRUE(allowance.Admit(MSG_JOIN, STRANGER, now));
}

// A ring that took nothing is judged once on a table: the same table cannot
// have a five the next time either.
TEST(FloodAllowance, AMissedRingIsNotJudgedAgainUntilTheTableChanges) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    FloodAllowance::Sender onTable{true, 7};
    ASSERT_TRUE(allowance.Admit(MSG_BELL, onTable, now));
    allowance.NoteHandled(true, 6, 7);
    now += std::chrono::seconds(10);
    EXPECT_FALSE(allowance.Admit(MSG_BELL, onTable, now));
    EXPECT_TRUE(allowance.Admit(MSG_CHAT, onTable, now)) << "only the ring is held back";
    EXPECT_TRUE(allowance.Admit(MSG_BELL, {true, 8}, now));
}

// Flips in turn as fast as a machine plays: each moved the table, and none
// draws on the allowance; flips out of turn do.
TEST(FloodAllowance, RecordsThatMoveTheGameAreGivenBack) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    int burst = static_cast<int>(allowance.Burst());
    for (uint64_t version = 0; version < 10u * burst; ++version) {
        ASSERT_TRUE(allowance.Admit(MSG_TURN, {true, version}, now)) << "flip " << version;
        allowance.NoteHandled(false, version, version + 1);
    }
    for (int flip = 0; flip < burst; ++flip) {
        allowance.Admit(MSG_TURN, JOINED, now);
        allowance.NoteHandled(false, 0, 0);
    }
    EXPECT_FALSE(allowance.Admit(MSG_TURN, JOINED, now));
}

// A miss gives nothing back, even when the table moved meanwhile: misses in
// turn with another ringer draw on the allowance like any other record.
TEST(FloodAllowance, MissesAreNeverGivenBack) {
    FloodAllowance allowance;
    Clock::time_point now = Clock::now();
    int burst = static_cast<int>(allowance.Burst());
    int admitted = 0;
    // Each miss raises the version, and the other ringer's raises it again.
    for (uint64_t version = 0; version < 4u * burst; version += 2) {
        if (!allowance.Admit(MSG_BELL, {true, version}, now)) continue;
        ++admitted;
        allowance.NoteHandled(true, version, version + 1);
    }
    EXPECT_EQ(admitted, burst);
}

}  // namespace
