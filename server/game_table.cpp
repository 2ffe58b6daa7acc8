/*
 * Keeps the cards as singly linked stacks and moves them from the deck to the players and out of
 * existence. BuildDeck, Shuffle and Deal run in that order, and ClearAll frees what the table and
 * its dealt players hold. `turn` is both the player to move and the entry into the ring of
 * players: while it is null, no walk here reaches anybody. The table takes no lock of its own, so
 * callers must serialize their calls.
 */
#include "server/game_table.h"

#include <new>

#include "platform/console/console.h"
#include "server/player_registry.h"
#include "shared/game_message.h"

namespace {

// How many cards of each count make one fruit's share of the deck.
struct DeckRow {
    int32_t count;
    int copies;
};
// The copies add up to 5 + 3 + 3 + 2 + 1 = 14 cards for each fruit.
constexpr DeckRow DECK_ROWS[] = {{1, 5}, {2, 3}, {3, 3}, {4, 2}, {5, 1}};
constexpr int SHUFFLE_EXCHANGES = 1000;

}  // namespace

// The link is read before its card is deleted. The caller's pointer ends up null, so a second call
// does nothing.
void DestroyCards(Card*& top) {
    while (top != nullptr) {
        Card* below = top->next;
        delete top;
        top = below;
    }
}

// Relinks the card without allocating, so the move cannot fail halfway. With A, B in `from` and C
// in `to`, the result is B and A, C. Counts such as handCount are left to the caller.
bool MoveTopCard(Card*& from, Card*& to) {
    Card* moving = from;
    if (moving == nullptr) return false;
    from = moving->next;
    moving->next = to;
    to = moving;
    return true;
}

namespace {

// A deal nobody can foresee from the clock, and no two tables alike.
std::mt19937 SeededFromEntropy() {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    return std::mt19937(seed);
}

}  // namespace

GameTable::GameTable()
    : shuffleCollected(false),
      turn(nullptr),
      deck(nullptr),
      inGame(false),
      deckCount(0),
      playerCount(0),
      shuffleSource(SeededFromEntropy()),
      turnSerial(0) {}

// With a turn set, ClearAll follows player records, so these must still exist when the table is
// destroyed.
GameTable::~GameTable() { ClearAll(); }

bool GameTable::IsInGame() const { return inGame; }

void GameTable::Start() {
    StandardConsole().WriteLine("알림 : 게임을 시작합니다");
    inGame = true;
}

void GameTable::Stop() {
    StandardConsole().WriteLine("알림 : 게임을 종료합니다");
    inGame = false;
}

PlayerRecord* GameTable::GetTurnPlayer() const { return turn; }

// On false the turn stays where it was. The search starts at the current turn, so this cannot set
// a first turn after ClearAll; Deal does that.
bool GameTable::SetTurn(SocketHandle socket) {
    PlayerRecord* player = FindDealtPlayer(socket);
    if (player == nullptr) return false;
    TurnTo(player);
    return true;
}

// Must be called while the leaving player is still linked in the ring. When NextDealt comes back
// to that same player, no other dealt player remains and the turn becomes null.
void GameTable::PassTurnFrom(PlayerRecord* leaving) {
    if (turn != leaving) return;
    PlayerRecord* next = NextDealt(leaving);
    TurnTo(next == leaving ? nullptr : next);
}

// The serial rises even when the same player gets the turn again, which comparing pointers would
// not show.
void GameTable::TurnTo(PlayerRecord* player) {
    turn = player;
    ++turnSerial;
}

// Each card is pushed on top of whatever the deck holds, in a fixed order, so the last green card
// ends up uppermost until Shuffle runs.
bool GameTable::BuildDeck() {
    for (int32_t fruit = FRUIT_YELLOW; fruit <= FRUIT_GREEN; ++fruit) {
        for (const DeckRow& row : DECK_ROWS) {
            for (int copy = 0; copy < row.copies; ++copy) AddCard(fruit, row.count);
        }
    }
    return true;
}

bool GameTable::AddCard(int32_t fruit, int32_t count) {
    Card* card = new (std::nothrow) Card{fruit, count, deck};
    if (card == nullptr) {
        // The registry's line for a failed allocation, kept byte for byte
        // although it names the client list.
        StandardConsole().WriteLine("에러 : 클라이언트 링크드 리스트 생성을 실패했습니다");
        return false;
    }
    deck = card;
    ++deckCount;
    return true;
}

void GameTable::Shuffle() {
    // An empty deck would make the remainders below divide by zero.
    if (deckCount < 1) return;
    for (int exchange = 0; exchange < SHUFFLE_EXCHANGES; ++exchange) {
        // Drawn in two separate statements, so their order is fixed and the same seed gives the
        // same shuffle.
        int firstDraw = static_cast<int>(shuffleSource() % static_cast<uint32_t>(deckCount));
        int secondDraw = static_cast<int>(shuffleSource() % static_cast<uint32_t>(deckCount));
        SwapCards(secondDraw, firstDraw);
    }
}

void GameTable::SeedShuffle(uint32_t seed) { shuffleSource.seed(seed); }

// Exchanges the links, not the contents, so pointers to cards stay valid. Positions count from 0
// at the top; one beyond the end leaves the deck unchanged.
void GameTable::SwapCards(int first, int second) {
    if (first == second) return;
    Card* firstCard = nullptr;
    Card* beforeFirst = nullptr;
    Card* secondCard = nullptr;
    Card* beforeSecond = nullptr;
    Card* before = nullptr;
    int position = 0;
    for (Card* card = deck; card != nullptr && (firstCard == nullptr || secondCard == nullptr);
         before = card, card = card->next, ++position) {
        if (position == first) {
            firstCard = card;
            beforeFirst = before;
        }
        if (position == second) {
            secondCard = card;
            beforeSecond = before;
        }
    }
    if (firstCard == nullptr || secondCard == nullptr) return;
    // For neighbours one card points to itself for a moment; the exchange of
    // the two `next` links below sets it right.
    if (beforeFirst != nullptr) beforeFirst->next = secondCard;
    if (beforeSecond != nullptr) beforeSecond->next = firstCard;
    // Swapping 0 and 1 in A, B, C: A already points to itself here, so afterFirst is A; then A
    // takes B's link to C and B takes A, giving B, A, C.
    Card* afterFirst = firstCard->next;
    firstCard->next = secondCard->next;
    secondCard->next = afterFirst;
    if (firstCard == deck) {
        deck = secondCard;
    } else if (secondCard == deck) {
        deck = firstCard;
    }
}

// Each player gets a whole share in one block and the remainder is destroyed: 56 cards for 3 seats
// would give 18 each and discard 2. The seats must follow one another from firstPlayer. Hands are
// added to, not replaced, so they have to be empty beforehand.
bool GameTable::Deal(PlayerRecord* firstPlayer, int32_t seats) {
    // Nobody to deal to: the deck is discarded and no turn is set.
    if (firstPlayer == nullptr || seats < 1) seats = 0;
    playerCount = seats;
    TurnTo(seats > 0 ? firstPlayer : nullptr);
    int32_t share = seats > 0 ? deckCount / seats : 0;
    PlayerRecord* player = turn;
    for (int32_t seat = 0; seat < seats; ++seat, player = player->next) {
        player->dealt = true;
        for (int32_t card = 0; card < share && MoveTopCard(deck, player->hand); ++card) ++player->handCount;
    }
    DestroyCards(deck);
    deckCount = 0;
    return true;
}

// Needs the turn still set, otherwise only the deck is freed. Clearing `dealt` on the way does not
// break the walk: with A, B, C, the step after C finds nobody dealt and returns to C, but the seat
// count has run out by then.
bool GameTable::ClearAll() {
    DestroyCards(deck);
    PlayerRecord* player = turn;
    for (int32_t seat = 0; player != nullptr && seat < playerCount; ++seat, player = NextDealt(player)) {
        player->active = true;
        player->dealt = false;
        player->handCount = 0;
        DestroyCards(player->hand);
        DestroyCards(player->faceUp);
    }
    TurnTo(nullptr);
    deckCount = 0;
    return true;
}

Card* GameTable::GetDeck() const { return deck; }

int32_t GameTable::GetDeckCount() const { return deckCount; }

int32_t GameTable::GetPlayerCount() const { return playerCount; }

PlayerRecord* GameTable::FindDealtPlayer(SocketHandle socket) const {
    PlayerRecord* player = turn;
    for (int32_t seat = 0; player != nullptr && seat < playerCount; ++seat, player = NextDealt(player)) {
        if (player->socket == socket) return player;
    }
    return nullptr;
}

// Bounded by the ring: at worst the walk comes back to `player`.
PlayerRecord* GameTable::NextDealt(PlayerRecord* player) {
    // Players without a deal are passed over: with A and C dealt and B waiting, A leads to C.
    PlayerRecord* next = player->next;
    while (!next->dealt && next != player) next = next->next;
    return next;
}
