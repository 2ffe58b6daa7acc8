/*
 * Reads and writes whole records on the test's end of a connection and builds the card lists that
 * tests deal by hand. ReceivesInOrder takes one record per expectation through ReceiveRecord,
 * which gathers the pieces the socket delivers, and reports the first mismatch with its zero-based
 * index. Waits for incoming data share one time limit, so a silent server fails a test instead of
 * hanging it. SetCards frees a player's old lists before MakeCards builds the new ones.
 */
#include "tests/server/server_test_support.h"

#include <chrono>

namespace {

constexpr int PATIENCE_MILLISECONDS = 5000;

using Clock = std::chrono::steady_clock;

// Zero or negative once the deadline has passed; a last fraction of a millisecond is cut to 0,
// which callers treat as expired.
int MillisecondsLeft(Clock::time_point deadline) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

}  // namespace

bool ReceiveRecord(SocketHandle socket, GameMessage& message) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(PATIENCE_MILLISECONDS);
    char* next = reinterpret_cast<char*>(&message);
    size_t left = sizeof(message);
    while (left > 0) {
        // Measured again for each piece, so the limit covers the whole record: if the first piece
        // took 2000 ms, about 3000 ms remain for the rest.
        int wait = MillisecondsLeft(deadline);
        if (wait <= 0 || !NetWaitReadable(socket, wait)) return false;
        long long got = NetReceiveSome(socket, next, left);
        if (got < 0) return false;
        next += got;
        left -= static_cast<size_t>(got);
    }
    return true;
}

bool SendRecord(SocketHandle socket, const GameMessage& message) {
    return NetSendAll(socket, &message, sizeof(message));
}

// Over TCP the first send after the close may still be taken: the refusal
// that answers it fails the next one.
bool SeesClosed(SocketHandle socket) {
    char byte = 0;
    if (!NetWaitReadable(socket, PATIENCE_MILLISECONDS)) return false;
    // The close shows as a negative result with error 0; a byte that still arrives, or a real
    // socket error, is not a close.
    if (NetReceiveSome(socket, &byte, 1) >= 0 || LastSocketError() != 0) return false;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(PATIENCE_MILLISECONDS);
    while (MillisecondsLeft(deadline) > 0) {
        if (!NetSendAll(socket, &byte, 1)) return true;
    }
    return false;
}

::testing::AssertionResult ReceivesInOrder(SocketHandle socket, std::initializer_list<Expected> sequence) {
    int index = 0;
    for (const Expected& expected : sequence) {
        GameMessage message;
        if (!ReceiveRecord(socket, message)) {
            return ::testing::AssertionFailure() << "record " << index << " (type " << expected.type
                                                 << ") never came";
        }
        if (message.type != expected.type) {
            return ::testing::AssertionFailure() << "record " << index << " has type " << message.type
                                                 << " instead of " << expected.type;
        }
        if (expected.name != nullptr && std::string(message.name) != expected.name) {
            return ::testing::AssertionFailure() << "record " << index << " names someone else";
        }
        if (expected.text != nullptr && std::string(message.text) != expected.text) {
            return ::testing::AssertionFailure() << "record " << index << " has another text";
        }
        if (expected.playerCount >= 0 && message.playerCount != expected.playerCount) {
            return ::testing::AssertionFailure() << "record " << index << " counts " << message.playerCount
                                                 << " players instead of " << expected.playerCount;
        }
        ++index;
    }
    return ::testing::AssertionSuccess();
}

Card* MakeCards(std::initializer_list<CardValue> cards) {
    Card* top = nullptr;
    // Points at the link to fill next, so the first card needs no special case and the list keeps
    // the given order; an empty list returns null.
    Card** end = &top;
    for (const CardValue& value : cards) {
        *end = new Card{value.fruit, value.count, nullptr};
        end = &(*end)->next;
    }
    return top;
}

void SetCards(PlayerRecord* player, std::initializer_list<CardValue> hand, std::initializer_list<CardValue> faceUp) {
    DestroyCards(player->hand);
    DestroyCards(player->faceUp);
    player->hand = MakeCards(hand);
    player->faceUp = MakeCards(faceUp);
    // Counts the hand alone: two hand cards and three face-up cards give 2.
    player->handCount = static_cast<int32_t>(hand.size());
}

int32_t CountCards(const Card* top) {
    int32_t count = 0;
    for (; top != nullptr; top = top->next) ++count;
    return count;
}
