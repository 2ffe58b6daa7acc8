// The rules played on the dealt cards. A notice that fails to reach a player
// only marks that connection: its departure waits until the rule is done, so
// the records a rule walks stay as they are while it walks them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "server/game_server.h"
#include "server/game_table.h"
#include "server/globals.h"
#include "server/notice_text.h"
#include "server/player_registry.h"
#include "server/server_console.h"
#include "shared/game_notices.h"
#include "shared/table_rules.h"

namespace {

void BroadcastNameNotice(const char* name, const char* after) REQUIRES(gameServer.Lock()) {
    char notice[NOTICE_LIMIT + 1];
    NoticeText(notice).AddField(name, NAME_SIZE).Add(after);
    gameServer.BroadcastNotice(notice);
}

}  // namespace

// The turn passes to the next dealt player even when that hand is empty; AnnounceTurn is what
// moves it past empty hands.
bool GameTable::AdvanceTurn() {
    if (turn != nullptr) TurnTo(NextDealt(turn));
    return true;
}

bool GameTable::AnnounceTurn() {
    if (turn == nullptr) return true;
    // Bounded by the deal: with no card left anywhere nobody is named.
    int32_t skipped = 0;
    // This moves the turn itself, not just the name in the notice. With four dealt and only the
    // last one round holding cards, skipped reaches 3 and the third move finds that player; if
    // that hand is empty too, skipped reaches 4 and nobody is announced.
    while (turn->handCount < 1) {
        if (++skipped >= playerCount) return true;
        TurnTo(NextDealt(turn));
    }
    BroadcastNameNotice(turn->name, TURN_NOTICE_END);
    return true;
}

bool GameTable::HasPlayerPresent() const {
    PlayerRecord* player = turn;
    // The seat count ends the walk, since following NextDealt from the turn does not itself stop
    // after one round. A null turn skips the loop, so the answer is false.
    for (int32_t seat = 0; player != nullptr && seat < playerCount; ++seat, player = NextDealt(player)) {
        if (!player->away) return true;
    }
    return false;
}

bool GameTable::TellTurn(SocketHandle socket) {
    if (turn == nullptr) return false;
    char notice[NOTICE_LIMIT + 1];
    NoticeText(notice).AddField(turn->name, NAME_SIZE).Add(TURN_NOTICE_END);
    return gameServer.SendNotice(socket, notice);
}

bool GameTable::FlipCard(SocketHandle socket, int32_t seatedCount) {
    if (turn == nullptr || seatedCount < 1 || turn->socket != socket) return false;
    // Nothing has changed yet if no card could be moved, so handCount must drop only after this
    // succeeds.
    if (!MoveTopCard(turn->hand, turn->faceUp)) return false;
    --turn->handCount;
    return true;
}

bool GameTable::HasFiveOfAKind() const {
    FruitTotals totals{};
    PlayerRecord* player = turn;
    for (int32_t seat = 0; player != nullptr && seat < playerCount; ++seat, player = NextDealt(player)) {
        // Only the top card of each pile counts; the cards it covers add nothing to the totals.
        Card* top = player->faceUp;
        if (top != nullptr) AddTopCard(totals, top->fruit, top->count);
    }
    return AddsUpToFive(totals);
}

int32_t GameTable::CountFaceUp() const {
    int32_t total = 0;
    PlayerRecord* player = turn;
    for (int32_t seat = 0; player != nullptr && seat < playerCount; ++seat, player = NextDealt(player)) {
        for (Card* card = player->faceUp; card != nullptr; card = card->next) ++total;
    }
    return total;
}

bool GameTable::CollectPiles(SocketHandle socket) {
    PlayerRecord* ringer = FindDealtPlayer(socket);
    if (ringer == nullptr) return false;
    Card* collected = nullptr;
    // Holds the address of the link where the next pile is to be hung, so piles join without a
    // special case for the first. Piles of 2, 0 and 3 cards become one list with taken at 5; the
    // empty one leaves bottom where it was.
    Card** bottom = &collected;
    int32_t taken = 0;
    PlayerRecord* player = turn;
    for (int32_t seat = 0; seat < playerCount; ++seat, player = NextDealt(player)) {
        *bottom = player->faceUp;
        player->faceUp = nullptr;
        while (*bottom != nullptr) {
            bottom = &(*bottom)->next;
            ++taken;
        }
    }
    // Shuffled before it is joined to the hand, so the cards the ringer already held keep their
    // order and are played first.
    if (shuffleCollected) ShuffleList(collected, taken);
    Card** handBottom = &ringer->hand;
    while (*handBottom != nullptr) handBottom = &(*handBottom)->next;
    *handBottom = collected;
    ringer->handCount += taken;
    return true;
}

// Fisher-Yates over the list's links, drawn from the deck's own generator.
void GameTable::ShuffleList(Card*& top, int32_t length) {
    std::vector<Card*> cards;
    cards.reserve(static_cast<size_t>(length));
    for (Card* card = top; card != nullptr; card = card->next) cards.push_back(card);
    std::shuffle(cards.begin(), cards.end(), shuffleSource);
    top = nullptr;
    // Relinking from the last card to the first gives the list the vector's order, and the last
    // card gets the null link that ends it.
    for (auto card = cards.rbegin(); card != cards.rend(); ++card) {
        (*card)->next = top;
        top = *card;
    }
}

bool GameTable::CountWin(SocketHandle socket) {
    return CountScore(socket, &PlayerRecord::wins, "승리 : ", "님이 승리하였습니다");
}

bool GameTable::CountLoss(SocketHandle socket) {
    return CountScore(socket, &PlayerRecord::losses, "패배 : ", "님이 패배하였습니다");
}

bool GameTable::CountScore(SocketHandle socket, int32_t PlayerRecord::*score, const char* before, const char* after) {
    PlayerRecord* player = FindDealtPlayer(socket);
    if (player == nullptr) return false;
    ++(player->*score);
    PrintNameLine(before, player->name, after);
    return true;
}

bool GameTable::CheckGameOver() {
    if (turn == nullptr) return false;
    // The elimination runs on every call with a turn set, whether or not the game ends. With four
    // dealt, exactly three must be out; if all four are, the count is 4 and no winner is sought.
    return EliminateEmptyHands() == playerCount - 1 && AnnounceWinner();
}

// How many dealt players are out, those just eliminated with them.
int32_t GameTable::EliminateEmptyHands() {
    int32_t outCount = 0;
    PlayerRecord* player = turn;
    for (int32_t seat = 0; seat < playerCount; ++seat, player = NextDealt(player)) {
        // The active flag makes the loss and the notice happen once per player, while those
        // already out are still counted below.
        if (player->handCount == 0 && player->active) {
            player->active = false;
            ++player->losses;
            BroadcastNameNotice(player->name, OUT_NOTICE_END);
        }
        if (!player->active) ++outCount;
    }
    return outCount;
}

// The first dealt player from the turn who still holds cards wins; false when
// nobody does.
bool GameTable::AnnounceWinner() {
    PlayerRecord* player = turn;
    for (int32_t seat = 0; seat < playerCount; ++seat, player = NextDealt(player)) {
        if (player->handCount < 1) continue;
        BroadcastNameNotice(player->name, GAME_WON_NOTICE_END);
        ++player->wins;
        return true;
    }
    return false;
}
