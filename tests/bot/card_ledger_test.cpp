/*
 * Feeds a CardLedger table snapshots one after another and checks the card counts it works out
 * from them. A snapshot shows hand sizes and top cards but no covered ones, so the expected counts
 * depend on what came before. One test follows sound play through flips and a collection; the
 * other breaks the count after one flip and checks that a reset and a new deal clear it.
 */
#include "bot/card_ledger.h"

#include <gtest/gtest.h>

#include "tests/bot/bot_test_tables.h"

namespace {

GameMessage Deal() { return Table({{"A", 14, 0, 0}, {"B", 14, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}}); }

TEST(CardLedger, FollowsFlipsAndACollectionWithoutLosingACard) {
    CardLedger ledger;
    GameMessage game[] = {
        Deal(),
        Table({{"A", 13, 1, 2}, {"B", 14, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}}),
        Table({{"A", 13, 1, 2}, {"B", 13, 3, 1}, {"C", 14, 0, 0}, {"D", 14, 0, 0}}),
        Table({{"A", 13, 1, 2}, {"B", 13, 3, 1}, {"C", 13, 2, 2}, {"D", 14, 0, 0}}),
        Table({{"A", 13, 1, 2}, {"B", 13, 3, 1}, {"C", 13, 2, 2}, {"D", 13, 1, 3}}),
        Table({{"A", 12, 4, 4}, {"B", 13, 3, 1}, {"C", 13, 2, 2}, {"D", 13, 1, 3}}),
        // C rings on the yellow five and takes the five face-up cards.
        Table({{"A", 12, 0, 0}, {"B", 13, 0, 0}, {"C", 18, 0, 0}, {"D", 13, 0, 0}}),
        Table({{"A", 12, 0, 0}, {"B", 13, 0, 0}, {"C", 17, 2, 5}, {"D", 13, 0, 0}}),
    };
    // The five at step 5 include A's first card, now covered: only four tops show, but the hands
    // 12 + 13 + 13 + 13 hold 51 of the 56.
    int faceUp[] = {0, 1, 2, 3, 4, 5, 0, 1};
    for (size_t step = 0; step < std::size(game); ++step) {
        ledger.Observe(game[step]);
        EXPECT_EQ(ledger.FaceUp(), faceUp[step]) << "step " << step;
        EXPECT_EQ(ledger.Total(), 56) << "step " << step;
    }
    EXPECT_EQ(ledger.Dealt(), 56);
    EXPECT_EQ(ledger.StatesSeen(), 8);
    EXPECT_TRUE(ledger.Consistent());
}

TEST(CardLedger, NoticesACardThatVanishedAndForgetsItAtTheNextDeal) {
    struct {
        const char* what;
        GameMessage broken;
    } cases[] = {
        {"a hand shrank but no card shows", Table({{"A", 13, 0, 0}, {"B", 14, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}})},
        {"a collection that gave a card too many", Table({{"A", 13, 0, 0}, {"B", 16, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}})},
        {"a hand that grew from nothing", Table({{"A", 13, 1, 2}, {"B", 15, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}})},
    };
    for (const auto& entry : cases) {
        CardLedger ledger;
        ledger.Observe(Deal());
        ledger.Observe(Table({{"A", 13, 1, 2}, {"B", 14, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}}));
        // Up to here 55 cards are in hands and one is face up. The broken tables show 55, 57 and
        // 57 cards in the order listed, never 56.
        ledger.Observe(entry.broken);
        EXPECT_FALSE(ledger.Consistent()) << entry.what;
        ledger.Reset();
        ledger.Observe(Deal());
        EXPECT_TRUE(ledger.Consistent()) << entry.what;
        EXPECT_EQ(ledger.Dealt(), 56) << entry.what;
    }
}

}  // namespace
