/*
 * Tests the deck by itself and then the deal to seated players. The deck and the hands are linked
 * lists, which the helpers copy top first into vectors so that whole orders can be compared. A
 * round runs from building the deck through shuffling and dealing to clearing: the deal empties
 * the deck and gives the first seat the turn, and clearing takes the cards and the turn back but
 * keeps the scores. Each test has its own table, and its own registry where players are needed, so
 * no state passes between tests.
 */
#include "server/game_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/player_registry.h"
#include "tests/server/server_test_support.h"
#include "tests/support/socket_pair.h"

namespace {

// Copies the values and leaves the list as it is; a null top gives an empty vector.
std::vector<CardValue> Cards(const Card* top) {
    std::vector<CardValue> cards;
    for (; top != nullptr; top = top->next) cards.push_back({top->fruit, top->count});
    return cards;
}

// One fruit's stretch of a built deck, top first: the card added last (the
// 5) on top, the five 1s at the bottom.
std::vector<CardValue> FruitTopDown(int32_t fruit) {
    std::vector<CardValue> cards;
    // Fourteen cards: one 5, two 4s, three 3s, three 2s and five 1s.
    const int32_t COUNTS[] = {5, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1};
    for (int32_t count : COUNTS) cards.push_back({fruit, count});
    return cards;
}

// Four players seated from a registry of their own; the table is declared
// after it, so it is cleared before the records go.
struct SeatedTable {
    // Takes at most five players, one for each socket pair below.
    explicit SeatedTable(int players) {
        for (int i = 0; i < players; ++i) {
            char name[2] = {static_cast<char>('A' + i), '\0'};
            registry.AddPlayer(name, connections[i].server);
        }
    }
    // The body runs while all members are still alive, which removal needs because it is given the
    // table as well.
    ~SeatedTable() {
        table.ClearAll();
        while (registry.GetCount() > 0) registry.RemovePlayer(registry.GetHead()->socket, table);
    }
    PlayerRecord* Seat(int index) {
        PlayerRecord* record = registry.GetHead();
        while (index-- > 0) record = record->next;
        return record;
    }
    // Declared first and so destroyed last: the sockets outlive the registry and table that refer
    // to them.
    SocketPair connections[5];
    PlayerRegistry registry;
    GameTable table;
};

TEST(GameTable, BuiltDeckHoldsFourteenCardsOfEachFruit) {
    GameTable table;
    EXPECT_TRUE(table.BuildDeck());
    EXPECT_EQ(table.GetDeckCount(), 56);
    std::vector<CardValue> expected;
    // Each card goes on top of the one before, so the fruit built last, green, is met first and
    // the comparison runs downwards.
    for (int32_t fruit = FRUIT_GREEN; fruit >= FRUIT_YELLOW; --fruit) {
        std::vector<CardValue> stretch = FruitTopDown(fruit);
        expected.insert(expected.end(), stretch.begin(), stretch.end());
    }
    EXPECT_EQ(Cards(table.GetDeck()), expected);
}

// Positions count from 0 at the top of the deck.
struct SwapCase {
    int first;
    int second;
    const char* order;  // the deck A, B, C afterwards, top first
};

// Each pair is tried in both directions. A position swapped with itself, one past the end (3 or 4)
// and a negative one all leave the deck unchanged.
const SwapCase SWAP_CASES[] = {
    {0, 1, "BAC"}, {1, 0, "BAC"}, {0, 2, "CBA"}, {2, 0, "CBA"}, {1, 2, "ACB"},
    {2, 1, "ACB"}, {1, 1, "ABC"}, {0, 3, "ABC"}, {3, 4, "ABC"}, {-1, 0, "ABC"},
};

TEST(GameTable, SwapCardsExchangesExactlyTwoPositions) {
    for (const SwapCase& swap : SWAP_CASES) {
        SCOPED_TRACE(std::to_string(swap.first) + " <-> " + std::to_string(swap.second));
        GameTable table;
        // Pushed on top one after another: A ends on top.
        table.AddCard(FRUIT_YELLOW, 'C');
        table.AddCard(FRUIT_YELLOW, 'B');
        table.AddCard(FRUIT_YELLOW, 'A');
        table.SwapCards(swap.first, swap.second);
        std::string order;
        // The count field carries a letter here, so the deck reads back as a string.
        for (const CardValue& card : Cards(table.GetDeck())) order += static_cast<char>(card.count);
        EXPECT_EQ(order, swap.order);
        EXPECT_EQ(table.GetDeckCount(), 3);
    }
}

TEST(GameTable, ShuffleKeepsTheSameFiftySixCards) {
    GameTable table;
    table.BuildDeck();
    table.Shuffle();
    EXPECT_EQ(table.GetDeckCount(), 56);
    EXPECT_EQ(CountCards(table.GetDeck()), 56);
    // Indexed directly by fruit and by count from 1 to 5, hence the extra slot in each dimension.
    int perKind[FRUIT_GREEN + 1][6] = {};
    for (const CardValue& card : Cards(table.GetDeck())) ++perKind[card.fruit][card.count];
    for (int32_t fruit = FRUIT_YELLOW; fruit <= FRUIT_GREEN; ++fruit) {
        EXPECT_EQ(perKind[fruit][1], 5);
        EXPECT_EQ(perKind[fruit][2], 3);
        EXPECT_EQ(perKind[fruit][3], 3);
        EXPECT_EQ(perKind[fruit][4], 2);
        EXPECT_EQ(perKind[fruit][5], 1);
    }
}

// The order is copied before the table is cleared, since clearing drops the deck. The next call
// then builds on an empty table, while the random sequence carries on.
std::vector<CardValue> ShuffledDeck(GameTable& table) {
    table.BuildDeck();
    table.Shuffle();
    std::vector<CardValue> deck = Cards(table.GetDeck());
    table.ClearAll();
    return deck;
}

// Deals made within one second, on one table or on two, are not alike; a
// seed given by a test fixes the sequence.
TEST(GameTable, DealsInTheSameSecondDifferAndASeedRepeatsThem) {
    GameTable first;
    GameTable second;
    std::vector<CardValue> deal = ShuffledDeck(first);
    EXPECT_NE(deal, ShuffledDeck(first)) << "the next deal of one table";
    EXPECT_NE(deal, ShuffledDeck(second)) << "the first deal of another table";

    // By now the first table has shuffled twice and the second once, so equal decks show that the
    // seed replaces the whole state of the generator.
    first.SeedShuffle(7);
    second.SeedShuffle(7);
    EXPECT_EQ(ShuffledDeck(first), ShuffledDeck(second));
}

TEST(GameTable, UnshuffledDealGivesEachPlayerOneFruit) {
    SeatedTable seated(4);
    // Left unshuffled, the deck is four stretches of fourteen cards, one per fruit, and 56 / 4
    // gives each seat exactly one stretch.
    seated.table.BuildDeck();
    EXPECT_TRUE(seated.table.Deal(seated.Seat(0), 4));
    // The deck's top card goes first and ends at the bottom of the first hand.
    const int32_t FRUIT_OF_SEAT[] = {FRUIT_GREEN, FRUIT_MAGENTA, FRUIT_RED, FRUIT_YELLOW};
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        std::vector<CardValue> expected = FruitTopDown(FRUIT_OF_SEAT[seat]);
        // Every card dealt goes on top of the hand, which reverses the stretch: the five 1s end on
        // top and the 5 at the bottom.
        std::vector<CardValue> bottomUp(expected.rbegin(), expected.rend());
        EXPECT_EQ(Cards(seated.Seat(seat)->hand), bottomUp);
        EXPECT_EQ(seated.Seat(seat)->handCount, 14);
    }
    EXPECT_EQ(seated.table.GetDeck(), nullptr);
    EXPECT_EQ(seated.table.GetDeckCount(), 0);
    EXPECT_EQ(seated.table.GetTurnPlayer(), seated.Seat(0));
    EXPECT_EQ(seated.table.GetPlayerCount(), 4);
}

TEST(GameTable, DealToThreeDiscardsTheTwoCardsLeftOver) {
    SeatedTable seated(3);
    seated.table.BuildDeck();
    seated.table.Shuffle();
    seated.table.Deal(seated.Seat(0), 3);
    for (int seat = 0; seat < 3; ++seat) {
        // 56 / 3 is 18 with 2 left over. The stored count and the cards actually linked in the
        // hand are checked separately, as either could go wrong alone.
        EXPECT_EQ(seated.Seat(seat)->handCount, 18);
        EXPECT_EQ(CountCards(seated.Seat(seat)->hand), 18);
    }
    EXPECT_EQ(seated.table.GetDeck(), nullptr);
    EXPECT_EQ(seated.table.GetDeckCount(), 0);
}

TEST(GameTable, EmptyDeckOrNoSeatsNeverDividesByZero) {
    SeatedTable seated(2);
    seated.table.Shuffle();
    EXPECT_EQ(seated.table.GetDeckCount(), 0);
    // A deal without cards still seats the players and starts the turn, which makes it usable for
    // laying out hands afterwards.
    seated.table.Deal(seated.Seat(0), 2);
    EXPECT_EQ(seated.Seat(0)->handCount, 0);
    EXPECT_EQ(seated.table.GetTurnPlayer(), seated.Seat(0));

    seated.table.ClearAll();
    seated.table.BuildDeck();
    // With no seats the whole deck is discarded, and nobody gets the turn.
    seated.table.Deal(nullptr, 0);
    EXPECT_EQ(seated.table.GetTurnPlayer(), nullptr);
    EXPECT_EQ(seated.table.GetPlayerCount(), 0);
    EXPECT_EQ(seated.table.GetDeck(), nullptr);
    EXPECT_EQ(seated.table.GetDeckCount(), 0);
}

TEST(GameTable, ClearAllResetsTheDealtPlayersAndKeepsScores) {
    CapturedConsole console;
    SeatedTable seated(4);
    seated.table.Start();
    seated.table.BuildDeck();
    seated.table.Deal(seated.Seat(0), 4);
    // The next lines give the clearing something to undo, a card face up and an eliminated player,
    // and scores that it has to leave alone.
    MoveTopCard(seated.Seat(1)->hand, seated.Seat(1)->faceUp);
    seated.Seat(2)->active = false;
    seated.Seat(3)->wins = 2;
    seated.Seat(3)->losses = 3;
    EXPECT_TRUE(seated.table.ClearAll());
    for (int seat = 0; seat < 4; ++seat) {
        PlayerRecord* player = seated.Seat(seat);
        EXPECT_TRUE(player->active);
        EXPECT_EQ(player->handCount, 0);
        EXPECT_EQ(player->hand, nullptr);
        EXPECT_EQ(player->faceUp, nullptr);
    }
    EXPECT_EQ(seated.Seat(3)->wins, 2);
    EXPECT_EQ(seated.Seat(3)->losses, 3);
    EXPECT_EQ(seated.table.GetTurnPlayer(), nullptr);
    // Clearing takes the cards away but does not end the game; that is left to the stop below. The
    // console text shows that neither clearing printed anything.
    EXPECT_TRUE(seated.table.IsInGame());
    EXPECT_TRUE(seated.table.ClearAll()) << "twice in a row is harmless";
    seated.table.Stop();
    EXPECT_EQ(console.Text(), "알림 : 게임을 시작합니다\n알림 : 게임을 종료합니다\n");
}

TEST(GameTable, SetTurnOnlyToADealtPlayer) {
    SeatedTable seated(4);
    EXPECT_FALSE(seated.table.SetTurn(seated.Seat(1)->socket)) << "nothing dealt yet";
    // Four are seated but only three dealt in, so D is known to the registry and still cannot be
    // given the turn. The refused call leaves the turn with A.
    seated.table.Deal(seated.Seat(0), 3);
    EXPECT_FALSE(seated.table.SetTurn(seated.Seat(3)->socket)) << "not among the three dealt";
    EXPECT_EQ(seated.table.GetTurnPlayer(), seated.Seat(0));
    EXPECT_TRUE(seated.table.SetTurn(seated.Seat(2)->socket));
    EXPECT_EQ(seated.table.GetTurnPlayer(), seated.Seat(2));
}

}  // namespace
