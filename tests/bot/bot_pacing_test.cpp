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

int Misses(BotPacing& pacing) {
    int count = 0;
    for (int draw = 0; draw < DRAWS; ++draw) count += pacing.Misses();
    return count;
}

int LongestFlip(const char* level) { return FindBotLevel(level)->flipMinMilliseconds + FindBotLevel(level)->flipRangeMilliseconds; }

TEST(BotPacing, FastPlaysWithoutAnyDelayPauseOrMistake) {
    for (const char* level : {"easy", "normal", "hard"}) {
        BotPacing pacing(Options(level, true), 1);
        for (int round = 0; round < 100; ++round) {
            EXPECT_EQ(pacing.FlipDelay(), 0);
            EXPECT_EQ(pacing.RingDelay(), 0);
            EXPECT_EQ(pacing.NudgeDelay(), 0);
            EXPECT_FALSE(pacing.Misreads());
            EXPECT_FALSE(pacing.Misses());
        }
        auto now = BotPacing::Clock::now();
        for (MessageType type : ALL_TYPES) {
            EXPECT_EQ(pacing.PauseAfter(MakeMessage(type)), 0) << type;
            EXPECT_LE(pacing.QuietUntil(MakeMessage(type), now), now) << type;
        }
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

TEST(BotPacing, OnlyTheEasierLevelsRingLateOverlookAFiveOrMisreadANearOne) {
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
        int misses = Misses(pacing);
        EXPECT_EQ(misreads > 0, entry.mistakes) << entry.level;
        EXPECT_EQ(misses > 0, entry.mistakes) << entry.level;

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
    for (int round = 0; round < 100; ++round) EXPECT_LE(pacing.FlipDelay(), LongestFlip("normal") / 10);
}

// Among computer players alone nothing waits for a person's eyes, and every
// delay is a small part of its own, still drawn as the level draws it; back
// at a person's pace, the pauses are there again.
TEST(BotPacing, AmongComputersThereIsNoPauseAndEveryDelayIsAShortPart) {
    using std::chrono::milliseconds;
    BotPacing pacing(Options("normal", false), 23);
    auto start = BotPacing::Clock::now();
    EXPECT_EQ(pacing.QuietUntil(MakeMessage(MSG_BELL), start), start + milliseconds(3500));
    EXPECT_TRUE(pacing.Hurry(true, start + milliseconds(100)));
    EXPECT_FALSE(pacing.Hurry(true, start + milliseconds(200))) << "already hurried";
    EXPECT_EQ(pacing.QuietUntil(MakeMessage(MSG_STATE), start + milliseconds(100)), start + milliseconds(100))
        << "the bell's pause under way is over";
    for (MessageType type : ALL_TYPES) {
        EXPECT_EQ(pacing.PauseAfter(MakeMessage(type)), 0) << type;
        EXPECT_EQ(pacing.QuietUntil(MakeMessage(type), start + milliseconds(9000)), start + milliseconds(100)) << type;
    }
    std::vector<int> delays = RingDelays(pacing);
    EXPECT_NEAR(delays[DRAWS / 2], BOT_DEFAULT_REACTION_MS / 20, BOT_DEFAULT_REACTION_MS / 200);
    EXPECT_LT(delays.front(), delays[DRAWS / 2]) << "still spread";
    EXPECT_GT(Misses(pacing), 0) << "still the level's own mistakes";
    for (int round = 0; round < 100; ++round) {
        int flip = pacing.FlipDelay();
        EXPECT_GE(flip, FindBotLevel("normal")->flipMinMilliseconds / 20);
        EXPECT_LE(flip, LongestFlip("normal") / 20);
    }
    EXPECT_TRUE(pacing.Hurry(false, start + milliseconds(9000)));
    EXPECT_EQ(pacing.PauseAfter(MakeMessage(MSG_NEW_GAME)), 5000);
    EXPECT_GE(pacing.FlipDelay(), FindBotLevel("normal")->flipMinMilliseconds);
}

// A person needs a moment to see a new card; the easier the level, the
// longer its flips take, and even hard ones are no flicker.
TEST(BotPacing, FlipsTakeAPersonsTimeAndLongerAtTheEasierLevels) {
    std::vector<int> medians;
    for (const char* level : {"hard", "normal", "easy"}) {
        BotPacing pacing(Options(level, false), 13);
        std::vector<int> delays;
        for (int draw = 0; draw < DRAWS; ++draw) delays.push_back(pacing.FlipDelay());
        std::sort(delays.begin(), delays.end());
        EXPECT_GE(delays.front(), FindBotLevel(level)->flipMinMilliseconds) << level;
        EXPECT_LE(delays.back(), LongestFlip(level)) << level;
        EXPECT_GE(delays.front(), 1000) << level;
        medians.push_back(delays[DRAWS / 2]);
    }
    EXPECT_TRUE(std::is_sorted(medians.begin(), medians.end()));
}

// The match level's centre moves with the people: its ring delays spread
// around whatever it follows, and its flips stay slower than that.
TEST(BotPacing, TheMatchLevelRingsAroundTheCentreItFollowsAndFlipsSlowerStill) {
    for (int centre : {600, 1300, 2500}) {
        BotPacing pacing(Options("match", false), 17);
        pacing.Follow(centre);
        std::vector<int> delays = RingDelays(pacing);
        EXPECT_NEAR(delays[DRAWS / 2], centre, centre / 10) << centre;
        EXPECT_LT(delays[DRAWS / 10], centre * 9 / 10) << centre << ": the fast tenth";
        EXPECT_GT(delays[DRAWS * 9 / 10], centre * 11 / 10) << centre << ": the slow tenth";
        EXPECT_GT(Misses(pacing), DRAWS / 10) << centre << ": it overlooks fives as a person does";
        for (int draw = 0; draw < 100; ++draw) {
            int flip = pacing.FlipDelay();
            EXPECT_GE(flip, std::max(FindBotLevel("match")->flipMinMilliseconds, centre * 3 / 2)) << centre;
        }
    }
}

// A level without spread is a player of one fixed reaction, as the bench's
// scripted person is.
TEST(BotPacing, ALevelWithoutSpreadReactsInExactlyItsTime) {
    const BotLevel exact = {"person", 900, 0.0, 0.0, 0, 0.0, 0.0, 900, 0, false};
    BotOptions options;
    options.level = &exact;
    options.reactionMilliseconds = 900;
    BotPacing pacing(options, 17);
    for (int round = 0; round < 100; ++round) {
        EXPECT_EQ(pacing.RingDelay(), 900);
        EXPECT_EQ(pacing.FlipDelay(), 900);
        EXPECT_FALSE(pacing.Misses());
        EXPECT_FALSE(pacing.Misreads());
    }
}

// Bells that come in a crowd are one sequence: a ringer who never stops
// keeps the bot still for at most half of the time.
TEST(BotPacing, BellsThatComeTogetherAreOneSequenceAndTheQuietEnds) {
    using std::chrono::milliseconds;
    BotPacing pacing(Options("normal", false), 19);
    const GameMessage bell = MakeMessage(MSG_BELL);
    const GameMessage countdown = MakeMessage(MSG_NEW_GAME);
    auto start = BotPacing::Clock::now() + milliseconds(1000);
    struct Case {
        int at;
        const GameMessage* message;
        int quietUntil;
    } cases[] = {
        {0, &bell, 3500},          // the first bell: its whole sequence
        {100, &bell, 3500},        // arrived with it
        {3400, &bell, 3500},       // still playing
        {5000, &bell, 3500},       // just over: the bot gets to look at the table
        {6900, &bell, 3500},       //
        {7000, &bell, 10500},      // a sequence anew
        {7100, &countdown, 12100}, // a countdown is a pause of its own
        {7200, &bell, 12100},      //
        {20000, &bell, 23500},     // a single ring later looks as ever
    };
    for (const Case& entry : cases) {
        auto quiet = pacing.QuietUntil(*entry.message, start + milliseconds(entry.at));
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(quiet - start).count(), entry.quietUntil) << entry.at;
    }
    // Other records never make the bot keep still.
    for (MessageType type : ALL_TYPES) {
        if (type == MSG_BELL || type == MSG_NEW_GAME) continue;
        EXPECT_EQ(pacing.QuietUntil(MakeMessage(type), start + milliseconds(30000)), start + milliseconds(23500)) << type;
    }
}

}  // namespace
