// Shared by the server's tests: whole records read and written on the
// player's end of a connection, and card lists built by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/net/net.h"
#include "server/game_table.h"
#include "server/player_registry.h"
#include "shared/game_message.h"
#include "tests/support/captured_console.h"
#include "tests/support/named_record.h"

// One whole record within a few seconds; false on close or timeout.
bool ReceiveRecord(SocketHandle socket, GameMessage& message);
bool SendRecord(SocketHandle socket, const GameMessage& message);
// True when the other end has shut the connection down: no more bytes come
// and a send fails.
bool SeesClosed(SocketHandle socket);

// What a test expects of one received record; unset fields are not checked.
struct Expected {
    int type;
    const char* name = nullptr;
    const char* text = nullptr;
    int playerCount = -1;
};
// The next records on `socket` are exactly these, in this order.
::testing::AssertionResult ReceivesInOrder(SocketHandle socket, std::initializer_list<Expected> sequence);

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
