// Shared by the server's tests: socket pairs that stand for players' connections, and card lists built by
// hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/captured_console.h"
#include "tests/support/named_record.h"
#include "server/game_table.h"
#include "server/player_registry.h"
#include "shared/game_message.h"

// A connection: `server` is the end a session or a record holds, `peer` the
// player's end the test reads and writes.
struct SocketPair {
    SocketPair();
    ~SocketPair();  // closes what is still open
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;
    void ClosePeer();

    int server = -1;
    int peer = -1;
};

// One whole record within a few seconds; false on close or timeout.
bool ReceiveRecord(int fd, GameMessage& message);
bool SendRecord(int fd, const GameMessage& message);
// True when the other end has shut the connection down: no more bytes come
// and a send fails.
bool SeesClosed(int fd);

// What a test expects of one received record; unset fields are not checked.
struct Expected {
    int type;
    const char* name = nullptr;
    const char* text = nullptr;
    int playerCount = -1;
};
// The next records on `fd` are exactly these, in this order.
::testing::AssertionResult ReceivesInOrder(int fd, std::initializer_list<Expected> sequence);

struct CardValue {
    int32_t fruit;
    int32_t count;
};
inline bool operator==(const CardValue& a, const CardValue& b) { return a.fruit == b.fruit && a.count == b.count; }
// A list of new cards, the first one on top.
Card* MakeCards(std::initializer_list<CardValue> cards);
// Replaces the player's hand and face-up pile (and handCount).
void SetCards(PlayerRecord* player, std::initializer_list<CardValue> hand, std::initializer_list<CardValue> faceUp);
int32_t CountCards(const Card* top);
