#include "bot/bot_pacing.h"

#include <gtest/gtest.h>

namespace {

const MessageType ALL_TYPES[] = {MSG_JOIN,   MSG_CHAT, MSG_ENTERED, MSG_LEFT,    MSG_NOTICE,
                                 MSG_TURN, MSG_BELL, MSG_STATE,   MSG_NEW_GAME};

TEST(BotPacing, FastPlaysWithoutAnyDelayOrPause) {
    BotPacing pacing(BOT_DEFAULT_REACTION_MS, true, 1);
    for (int round = 0; round < 100; ++round) {
        EXPECT_EQ(pacing.FlipDelay(), 0);
        EXPECT_EQ(pacing.RingDelay(), 0);
    }
    for (MessageType type : ALL_TYPES) EXPECT_EQ(pacing.PauseAfter(MakeMessage(type)), 0) << type;
}

TEST(BotPacing, AHumanPaceWaitsOutTheClientsCountdownAndBellAndVariesItsReaction) {
    BotPacing pacing(1000, false, 7);
    for (MessageType type : ALL_TYPES) {
        int expected = type == MSG_NEW_GAME ? 5000 : type == MSG_BELL ? 3500 : 0;
        EXPECT_EQ(pacing.PauseAfter(MakeMessage(type)), expected) << type;
    }
    int fastest = 1 << 30;
    int slowest = 0;
    for (int round = 0; round < 1000; ++round) {
        int delay = pacing.RingDelay();
        fastest = std::min(fastest, delay);
        slowest = std::max(slowest, delay);
        EXPECT_GT(pacing.FlipDelay(), 0);
    }
    EXPECT_GE(fastest, 750);
    EXPECT_LE(slowest, 1250);
    EXPECT_LT(fastest, slowest) << "the reaction must not be the same every time";
}

}  // namespace
