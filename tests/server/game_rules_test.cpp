/*
 * Tests the rules of a table that is already dealt: adding up tops, flipping, passing the turn,
 * collecting piles, scoring and elimination. The fixture registers four players over socket pairs
 * and deals them an empty deck, which leaves their hands empty and the turn with the first seat. A
 * test then lays out cards, calls the table by a player's socket, and checks the player records,
 * the captured console text or the notices read from the peer ends. The registry, table and server
 * are globals shared by every test, so whatever a test seats or switches on has to be undone
 * before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "server/game_table.h"
#include "server/globals.h"
#include "tests/server/server_test_support.h"
#include "tests/support/socket_pair.h"

namespace {

// Four players A, B, C, D seated in the server's own registry, so that the
// notices of the rules reach their connections; the table is dealt to them
// with no cards, and each test lays out the cards it needs.
class RulesTest : public ::testing::Test {
protected:
    // No deck was built, so the deal hands out nothing, yet it makes A to D the dealt players and
    // gives A the turn. Without it the rules would find nobody.
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            char name[2] = {static_cast<char>('A' + i), '\0'};
            playerRegistry.AddPlayer(name, connections[i].server);
        }
        gameTable.Deal(playerRegistry.GetHead(), 4);
    }
    void TearDown() override {
        // The table lets go of its dealt players before their records are removed. Players left in
        // the global registry would shift every seat number of the next test.
        gameTable.ClearAll();
        while (playerRegistry.GetCount() > 0) playerRegistry.RemovePlayer(playerRegistry.GetHead()->socket, gameTable);
    }
    // Counts from the registry's head in the order of joining, so 0 is A and a fifth player is 4.
    // The index has to be below the number of players registered.
    PlayerRecord* Seat(int index) {
        PlayerRecord* record = playerRegistry.GetHead();
        while (index-- > 0) record = record->next;
        return record;
    }
    // Every player's next records are these notices, and nothing came before.
    ::testing::AssertionResult EveryoneReceives(std::vector<std::string> notices) {
        // A closing notice is sent after everything the rules broadcast. A notice nobody expected
        // would be read in its place and fail the match, so an empty list proves that the rules
        // stayed silent.
        gameServer.BroadcastNotice("끝");
        notices.push_back("끝");
        for (int i = 0; i < 4; ++i) {
            for (const std::string& notice : notices) {
                ::testing::AssertionResult got = ReceivesInOrder(connections[i].peer, {{MSG_NOTICE, nullptr, notice.c_str()}});
                if (!got) return got << " (player " << i << ", notice \"" << notice << "\")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    CapturedConsole console;
    // The server ends are registered and identify the players to the table; the tests read notices
    // from the peer ends.
    SocketPair connections[4];
};

// One layout of the four piles and whether it makes a five. An empty eliminated list leaves
// everybody in the game.
struct BellCase {
    const char* title;
    CardValue tops[4];  // {0, 0}: an empty face-up pile
    bool eliminated[4];
    bool five;
};

// How the tops add up is the shared rule's own table; these are the table's
// piles it is given.
const BellCase BELL_CASES[] = {
    {"the tops of every seat add up", {{1, 2}, {1, 1}, {2, 4}, {1, 2}}, {}, true},
    {"an eliminated player's top card counts", {{3, 2}, {3, 3}, {0, 0}, {0, 0}}, {true, false, false, false}, true},
    {"an empty table", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {}, false},
    {"only the top card of a pile counts", {{4, 5}, {0, 0}, {0, 0}, {0, 0}}, {}, true},
};

TEST_F(RulesTest, BellTestAddsUpTheTopCardOfEveryDealtPile) {
    for (const BellCase& bell : BELL_CASES) {
        SCOPED_TRACE(bell.title);
        // Each pile that is not empty gets a 1 of the same fruit under its top, so counting deeper
        // would spoil the sum: the single {4, 5} would come to 6.
        for (int i = 0; i < 4; ++i) {
            if (bell.tops[i].fruit == 0) {
                SetCards(Seat(i), {{1, 1}}, {});
            } else {
                // A card below the top never counts.
                SetCards(Seat(i), {{1, 1}}, {bell.tops[i], {bell.tops[i].fruit, 1}});
            }
            // Set for every seat in every case, because the same four records serve all of them
            // and an elimination would otherwise carry over.
            Seat(i)->active = !bell.eliminated[i];
        }
        EXPECT_EQ(gameTable.HasFiveOfAKind(), bell.five);
    }
}

TEST_F(RulesTest, RulesFindNobodyWhileNoCardsAreDealt) {
    // A five lies face up before the table is cleared, so the answers below come from the clearing
    // and not from a layout that never had one.
    SetCards(Seat(0), {{1, 1}}, {{1, 5}});
    gameTable.ClearAll();
    EXPECT_FALSE(gameTable.HasFiveOfAKind());
    EXPECT_EQ(gameTable.CountFaceUp(), 0);
    EXPECT_FALSE(gameTable.FlipCard(Seat(0)->socket, 4));
    EXPECT_FALSE(gameTable.CollectPiles(Seat(0)->socket));
    EXPECT_FALSE(gameTable.CountWin(Seat(0)->socket));
    EXPECT_FALSE(gameTable.CountLoss(Seat(0)->socket));
    EXPECT_FALSE(gameTable.CheckGameOver());
    // With nobody dealt, passing and announcing the turn still report success, unlike the rules
    // above that need a player. They leave the turn with nobody.
    EXPECT_TRUE(gameTable.AdvanceTurn());
    EXPECT_TRUE(gameTable.AnnounceTurn());
    EXPECT_EQ(gameTable.GetTurnPlayer(), nullptr);
    EXPECT_TRUE(EveryoneReceives({}));
    EXPECT_EQ(console.Text(), "");
}

TEST_F(RulesTest, OnlyTheTurnPlayerFlips) {
    SetCards(Seat(0), {{1, 1}, {2, 2}}, {});
    SetCards(Seat(1), {{3, 3}}, {});
    EXPECT_FALSE(gameTable.FlipCard(Seat(1)->socket, 4));
    EXPECT_EQ(Seat(1)->handCount, 1);
    EXPECT_EQ(Seat(1)->faceUp, nullptr);
    // The second argument is the number of players; at 0 even the player whose turn it is gets
    // refused.
    EXPECT_FALSE(gameTable.FlipCard(Seat(0)->socket, 0)) << "nobody seated";
    EXPECT_TRUE(gameTable.FlipCard(Seat(0)->socket, 4));
    EXPECT_EQ(Seat(0)->handCount, 1);
    ASSERT_NE(Seat(0)->faceUp, nullptr);
    EXPECT_EQ(Seat(0)->faceUp->fruit, 1);
    EXPECT_EQ(Seat(0)->hand->fruit, 2);
    // A flip leaves the turn where it is, so the caller has to advance it as a separate step.
    EXPECT_EQ(gameTable.GetTurnPlayer(), Seat(0)) << "the turn moves elsewhere";
    SetCards(Seat(0), {}, {});
    EXPECT_FALSE(gameTable.FlipCard(Seat(0)->socket, 4)) << "an empty hand";
}

TEST_F(RulesTest, AnnounceTurnSkipsPlayersWithoutCards) {
    SetCards(Seat(0), {{1, 1}}, {});
    SetCards(Seat(2), {{2, 2}}, {});
    // A flips its only card, and the turn then steps to B although B's hand is empty. Passing over
    // B is the work of the announcement, which stops at C and names C to everyone.
    gameTable.FlipCard(Seat(0)->socket, 4);
    gameTable.AdvanceTurn();
    EXPECT_EQ(gameTable.GetTurnPlayer(), Seat(1));
    gameTable.AnnounceTurn();
    EXPECT_EQ(gameTable.GetTurnPlayer(), Seat(2));
    EXPECT_TRUE(EveryoneReceives({"C 님의 차례입니다"}));
}

TEST_F(RulesTest, AnnounceTurnWithNoCardAnywhereNamesNobody) {
    // The fixture dealt no cards, so the search for a hand goes round the table without a find and
    // still reports success.
    EXPECT_TRUE(gameTable.AnnounceTurn());
    EXPECT_TRUE(EveryoneReceives({}));
}

TEST_F(RulesTest, RingerTakesEveryPileInRingOrderFromTheTurn) {
    // T (turn) U R (ringer) V, as seats 0 to 3.
    const CardValue R1{1, 1}, R2{1, 2}, T1{2, 1}, T2{2, 2}, U1{3, 1}, R3{4, 3};
    SetCards(Seat(0), {{4, 4}}, {T2, T1});
    SetCards(Seat(1), {{4, 4}}, {U1});
    SetCards(Seat(2), {R1, R2}, {R3});
    SetCards(Seat(3), {{4, 4}}, {});
    EXPECT_EQ(gameTable.CountFaceUp(), 4);
    EXPECT_TRUE(gameTable.CollectPiles(Seat(2)->socket));
    std::vector<std::pair<int, int>> hand;
    for (Card* card = Seat(2)->hand; card != nullptr; card = card->next) hand.emplace_back(card->fruit, card->count);
    // The ringer's own R1 and R2 stay on top. Below them come the piles from the turn player
    // onwards, each with its top card first: T2 T1, then U1, then the ringer's own R3. V's pile is
    // empty and adds nothing.
    std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {3, 1}, {4, 3}};
    EXPECT_EQ(hand, expected);
    EXPECT_EQ(Seat(2)->handCount, 6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Seat(i)->faceUp, nullptr);
    EXPECT_EQ(gameTable.CountFaceUp(), 0);
    // Collecting does not hand the turn to the ringer.
    EXPECT_EQ(gameTable.GetTurnPlayer(), Seat(0));
}

// With the option the piles go under the hand in an order drawn from the
// table's generator: the same cards, below the ringer's own, in an order the
// table's history does not tell.
TEST_F(RulesTest, CollectedPilesAreShuffledOnlyWithTheOption) {
    using Order = std::vector<std::pair<int, int>>;
    // Seat 0 has the turn, so its pile comes first, followed by those of seats 1, 2 and 3, with
    // the ringer's own pile in its place as seat 2.
    const Order pileByPileOrder = {{2, 2}, {2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}, {1, 3}};
    // Lays out the same table afresh for each call, rings for seat 2 and returns what lies below
    // the ringer's own card.
    auto collect = [this](bool shuffled, uint32_t seed) {
        gameTable.shuffleCollected = shuffled;
        gameTable.SeedShuffle(seed);
        SetCards(Seat(0), {{4, 4}}, {{2, 2}, {2, 1}});
        SetCards(Seat(1), {{4, 4}}, {{3, 1}, {3, 2}});
        SetCards(Seat(2), {{1, 1}}, {{4, 1}, {4, 2}, {4, 3}});
        SetCards(Seat(3), {{4, 4}}, {{1, 3}});
        gameTable.CollectPiles(Seat(2)->socket);
        // The option belongs to the global table and would otherwise stay on for later tests.
        gameTable.shuffleCollected = false;
        Order taken;
        Card* card = Seat(2)->hand;
        EXPECT_EQ(card->fruit, 1) << "the ringer's own card stays on top";
        for (card = card->next; card != nullptr; card = card->next) taken.emplace_back(card->fruit, card->count);
        // One card of its own and the eight collected: 2 + 2 + 3 + 1.
        EXPECT_EQ(Seat(2)->handCount, 9);
        return taken;
    };
    std::set<Order> orders;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // Repeated for each seed to show that the seed has no effect while the option is off.
        EXPECT_EQ(collect(false, seed), pileByPileOrder);
        Order shuffled = collect(true, seed);
        EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), pileByPileOrder.begin(), pileByPileOrder.end()));
        orders.insert(shuffled);
    }
    EXPECT_GE(orders.size(), 7u) << "eight seeds, hardly ever the same order";
    EXPECT_EQ(orders.count(pileByPileOrder), 0u);
}

TEST_F(RulesTest, WinsAndLossesAreCountedWithTheirConsoleLines) {
    // The turn is with B, who neither wins nor loses here: the score goes to the socket named in
    // the call.
    gameTable.SetTurn(Seat(1)->socket);
    EXPECT_TRUE(gameTable.CountWin(Seat(2)->socket));
    EXPECT_TRUE(gameTable.CountLoss(Seat(3)->socket));
    // This is the far end of A's pair, which was never registered. The refusal also prints
    // nothing, as the exact console text below confirms.
    EXPECT_FALSE(gameTable.CountWin(connections[0].peer)) << "nobody has this socket";
    EXPECT_EQ(Seat(2)->wins, 1);
    EXPECT_EQ(Seat(3)->losses, 1);
    EXPECT_EQ(console.Text(), "승리 : C님이 승리하였습니다\n패배 : D님이 패배하였습니다\n");
}

TEST_F(RulesTest, LastPlayerWithCardsWinsTheGame) {
    SetCards(Seat(0), {{1, 1}}, {});
    Seat(1)->active = false;
    Seat(2)->active = false;
    SetCards(Seat(3), {{2, 2}, {3, 3}}, {});
    // A's last card now lies face up, and only the hand keeps a player in. A is therefore out,
    // which leaves D as the one player with cards.
    ASSERT_TRUE(gameTable.FlipCard(Seat(0)->socket, 4));
    EXPECT_TRUE(gameTable.CheckGameOver());
    EXPECT_FALSE(Seat(0)->active);
    EXPECT_EQ(Seat(0)->losses, 1);
    EXPECT_EQ(Seat(1)->losses, 0) << "already out before";
    EXPECT_EQ(Seat(3)->wins, 1);
    EXPECT_TRUE(EveryoneReceives({"A님이 모든 카드를 소모하여 패배하였습니다", "D님이 이 게임에서 승리하였습니다"}));
}

TEST_F(RulesTest, GameGoesOnWhileTwoPlayersHoldCards) {
    SetCards(Seat(0), {{1, 1}}, {});
    // B has a card face up but none in hand, so B goes out just like C. A and D remain, and nobody
    // wins yet.
    SetCards(Seat(1), {}, {{2, 2}});
    SetCards(Seat(2), {}, {});
    SetCards(Seat(3), {{1, 2}}, {});
    EXPECT_FALSE(gameTable.CheckGameOver());
    EXPECT_FALSE(Seat(1)->active);
    EXPECT_FALSE(Seat(2)->active);
    EXPECT_FALSE(gameTable.CheckGameOver()) << "nobody is eliminated twice";
    EXPECT_EQ(Seat(1)->losses, 1);
    EXPECT_TRUE(EveryoneReceives({"B님이 모든 카드를 소모하여 패배하였습니다", "C님이 모든 카드를 소모하여 패배하였습니다"}));
}

// E joins while the game runs and sits between D and A in the ring; the game
// goes on among the four who were dealt.
TEST_F(RulesTest, APlayerWhoJoinsDuringTheGameIsNotInIt) {
    SocketPair late;
    playerRegistry.AddPlayer("E", late.server);
    PlayerRecord* e = Seat(4);
    SetCards(Seat(0), {{1, 1}}, {});
    SetCards(Seat(1), {{1, 1}}, {{2, 5}});
    SetCards(Seat(2), {{1, 1}}, {});
    SetCards(Seat(3), {{1, 1}}, {});
    gameTable.SetTurn(Seat(2)->socket);
    EXPECT_TRUE(gameTable.HasFiveOfAKind()) << "B's card is on the table";
    EXPECT_EQ(gameTable.CountFaceUp(), 1);
    EXPECT_FALSE(gameTable.CheckGameOver());
    EXPECT_TRUE(e->active) << "E was not eliminated";
    EXPECT_EQ(e->losses, 0);
    // E's own record is active, but the registry's answer also depends on having been dealt in.
    EXPECT_FALSE(playerRegistry.IsActive(late.server)) << "E's ring is not judged";
    EXPECT_FALSE(gameTable.SetTurn(late.server));
    // The turn starts at C: the first step reaches D, and the second passes over E to A.
    gameTable.AdvanceTurn();
    gameTable.AdvanceTurn();
    EXPECT_EQ(gameTable.GetTurnPlayer(), Seat(0)) << "the turn passes from D to A";
    EXPECT_TRUE(gameTable.CollectPiles(Seat(0)->socket));
    EXPECT_EQ(Seat(0)->handCount, 2);
    EXPECT_TRUE(EveryoneReceives({}));
    // The socket pair is local to this test and is gone before TearDown runs, so E has to leave
    // the registry here.
    playerRegistry.RemovePlayer(late.server, gameTable);
}

}  // namespace
