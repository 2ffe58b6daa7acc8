// The state of the game: the undealt deck, the in-game flag and the turn
// pointer. The dealt players are the `playerCount` dealt records met by
// following `next` from `turn`; every rule walks exactly these, passing over
// players who joined while the game runs. Nothing here takes a lock: the
// server's table is serverLock's (globals.h), and the rules that tell the
// players need it to send.
#pragma once

#include <cstdint>
#include <random>

#include "platform/net/net.h"
#include "server/game_server.h"

class PlayerRecord;

// One card; lists are singly linked with the top card first.
struct Card {
    int32_t fruit;
    int32_t count;
    Card* next;
};

// Frees every card of a list and leaves it empty.
void DestroyCards(Card*& top);
// Relinks the top card of `from` onto the top of `to`; false when `from` is empty.
bool MoveTopCard(Card*& from, Card*& to);

class GameTable {
public:
    GameTable();
    virtual ~GameTable();
    GameTable(const GameTable&) = delete;
    GameTable& operator=(const GameTable&) = delete;

    bool IsInGame() const;
    // By name, each with its console line.
    void Start();
    void Stop();
    PlayerRecord* GetTurnPlayer() const;
    bool SetTurn(SocketHandle socket);
    // A record is about to leave the ring: if it holds the turn, the turn goes
    // to the record after it, or nowhere when it is the last one.
    void PassTurnFrom(PlayerRecord* leaving);

    bool BuildDeck();
    bool AddCard(int32_t fruit, int32_t count);
    // 1000 exchanges of two positions drawn from the table's own generator,
    // seeded once from the system's entropy when the table is made.
    void Shuffle();
    // Fixes the sequence of every later shuffle, for tests and the fuzzer.
    void SeedShuffle(uint32_t seed);
    void SwapCards(int first, int second);
    bool Deal(PlayerRecord* firstPlayer, int32_t seats);
    bool ClearAll();
    Card* GetDeck() const;
    int32_t GetDeckCount() const;
    int32_t GetPlayerCount() const;

    // The rules played on the dealt cards (game_rules.cpp).
    bool AdvanceTurn();
    bool AnnounceTurn() REQUIRES(gameServer.Lock());
    bool FlipCard(SocketHandle socket, int32_t seatedCount);
    bool HasFiveOfAKind() const;
    int32_t CountFaceUp() const;
    bool CollectPiles(SocketHandle socket);
    bool CountWin(SocketHandle socket);
    bool CountLoss(SocketHandle socket);
    bool CheckGameOver() REQUIRES(gameServer.Lock());
    // Some dealt player still has a connection.
    bool HasPlayerPresent() const;
    // The turn notice, to one player only.
    bool TellTurn(SocketHandle socket) REQUIRES(gameServer.Lock());
    // Grows whenever the turn passes or the piles are taken, so that a
    // watcher can tell how long the turn player has had the table as it is.
    uint64_t TurnSerial() const { return turnSerial; }

    // Collected piles are shuffled before they go under the ringer's hand,
    // so that the table's history does not tell the next cards.
    bool shuffleCollected;

private:
    void TurnTo(PlayerRecord* player);
    void ShuffleList(Card*& top, int32_t length);
    PlayerRecord* FindDealtPlayer(SocketHandle socket) const;
    static PlayerRecord* NextDealt(PlayerRecord* player);
    // One more of a dealt player's wins or losses, with its console line.
    bool CountScore(SocketHandle socket, int32_t PlayerRecord::*score, const char* before, const char* after);
    int32_t EliminateEmptyHands() REQUIRES(gameServer.Lock());
    bool AnnounceWinner() REQUIRES(gameServer.Lock());

    PlayerRecord* turn;
    Card* deck;
    bool inGame;
    int32_t deckCount;
    int32_t playerCount;
    std::mt19937 shuffleSource;
    uint64_t turnSerial;
};
