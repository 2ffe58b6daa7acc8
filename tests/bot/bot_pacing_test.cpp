#include "bot/bot_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const MessageType ALL_TYPES[] = {MSG_JOIN,   MSG_CHAT, MSG_ENTERED, MSG_LEFT,    MSG_NOTICE,
                                 MSG_TURN, MSG_BELL, MSG_STATE,   MSG_NEW_GAME};
const int DRAWS = 4000;

BotOptions Options(const char* level, bool fast, int speed = 1) {
    BotOptions options;
    options.level = FindBotLevel(level);
    options.reactionMilliseconds = options.level->medianReactionMilliseconds;
    options.fast = fast;
    options.speed = speed;
    return options;
}

// The ring delays of many fives, sorted.
std::vector<int> RingDelays(BotPacing& pacing) {
    std::vector<int> delays;
    for (int draw = 0; draw < DRAWS; ++draw) delays.push_back(pacing.RingDelay());
    std::sort(delays.begin(), delays.end());
    return delays;
}

int Misreads(BotPacing& pacing) {
    int count = 0;
    for (int draw = 0; draw < DRAWS; ++draw) count += pacing.Misreads();
    return count;
}

TEST(BotPacing, FastPlaysWithoutAnyDelayPauseOrMistake) {
    for (const char* level : {"easy", "normal", "hard"}) {
        BotPacing pacing(Options(level, true), 1);
        for (int round = 0; round < 100; ++round) {
            EXPECT_EQ(pacing.FlipDelay(), 0);
            EXPECT_EQ(pacing.RingDelay(), 0);
            EXPECT_EQ(pacing.NudgeDelay(), 0);
            EXPECT_FALSE(pacing.Misreads());
        }
        for (MessageType type : ALL_TYPES) EXPECT_EQ(pacing.PauseAfter(MakeMessage(type)), 0) << type;
    }
}

TEST(BotPacing, AHumanPaceWaitsOutTheClientsCountdownAndBell) {
    BotPacing pacing(Options("normal", false), 7);
    for (MessageType type : ALL_TYPES) {
        int expected = type == MSG_NEW_GAME ? 5000 : type == MSG_BELL ? 3500 : 0;
        EXPECT_EQ(pacing.PauseAfter(MakeMessage(type)), expected) << type;
    }
    for (int round = 0; round < 100; ++round) {
        EXPECT_GT(pacing.FlipDelay(), 0);
        EXPECT_GT(pacing.NudgeDelay(), 0);
    }
}

// Reactions spread around the level's median, so that two bots of one level
// take turns at being fastest; a harder level is faster on most fives.
TEST(BotPacing, ReactionsSpreadAroundTheLevelsMedianAndHarderIsFaster) {
    std::vector<int> medians;
    for (const char* level : {"hard", "normal", "easy"}) {
        BotPacing pacing(Options(level, false), 11);
        std::vector<int> delays = RingDelays(pacing);
        int median = delays[DRAWS / 2];
        int expected = FindBotLevel(level)->medianReactionMilliseconds;
        EXPECT_NEAR(median, expected, expected / 10) << level;
        EXPECT_LT(delays[DRAWS / 10], median * 9 / 10) << level << ": the fast tenth";
        EXPECT_GT(delays[DRAWS * 9 / 10], median * 11 / 10) << level << ": the slow tenth";
        EXPECT_GE(delays.front(), 250) << level;
        medians.push_back(median);
    }
    EXPECT_TRUE(std::is_sorted(medians.begin(), medians.end()));
}

TEST(BotPacing, OnlyTheEasierLevelsRingLateOrMisreadANearFive) {
    struct Case {
        const char* level;
        bool mistakes;
    } cases[] = {{"hard", false}, {"normal", true}, {"easy", true}};
    int previous = -1;
    for (const Case& entry : cases) {
        BotPacing pacing(Options(entry.level, false), 3);
        std::vector<int> delays = RingDelays(pacing);
        int median = delays[DRAWS / 2];
        // Beyond three spreads: about one draw in a thousand, but for late rings.
        double bound = median * std::exp(3 * FindBotLevel(entry.level)->reactionSpread);
        auto late = std::count_if(delays.begin(), delays.end(), [bound](int delay) { return delay > bound; });
        int misreads = Misreads(pacing);
        EXPECT_EQ(misreads > 0, entry.mistakes) << entry.level;
        EXPECT_EQ(late > DRAWS / 100, entry.mistakes) << entry.level << ": " << late << " late rings";
        EXPECT_GT(misreads, previous) << entry.level;
        previous = misreads;
    }
}

TEST(BotPacing, SpeedDividesEveryDelayAndPause) {
    BotPacing pacing(Options("normal", false, 10), 5);
    EXPECT_EQ(pacing.PauseAfter(MakeMessage(MSG_NEW_GAME)), 500);
    EXPECT_EQ(pacing.PauseAfter(MakeMessage(MSG_BELL)), 350);
    std::vector<int> delays = RingDelays(pacing);
    EXPECT_NEAR(delays[DRAWS / 2], BOT_DEFAULT_REACTION_MS / 10, BOT_DEFAULT_REACTION_MS / 100);
    for (int round = 0; round < 100; ++round) EXPECT_LE(pacing.FlipDelay(), 160);
}

}  // namespace
