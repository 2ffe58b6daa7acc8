#include "tests/server/server_test_support.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int PATIENCE_MILLISECONDS = 5000;

using Clock = std::chrono::steady_clock;

}  // namespace

SocketPair::SocketPair() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        ADD_FAILURE() << "socketpair: " << std::strerror(errno);
        return;
    }
    server = ends[0];
    peer = ends[1];
}

SocketPair::~SocketPair() {
    ClosePeer();
    if (server >= 0) close(server);
}

void SocketPair::ClosePeer() {
    if (peer >= 0) close(peer);
    peer = -1;
}

bool ReceiveRecord(int fd, GameMessage& message) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(PATIENCE_MILLISECONDS);
    char* next = reinterpret_cast<char*>(&message);
    size_t left = sizeof(message);
    while (left > 0) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiting{fd, POLLIN, 0};
        if (wait <= 0 || poll(&waiting, 1, static_cast<int>(wait)) <= 0) return false;
        ssize_t got = recv(fd, next, left, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        next += got;
        left -= static_cast<size_t>(got);
    }
    return true;
}

bool SendRecord(int fd, const GameMessage& message) {
    return send(fd, &message, sizeof(message), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(message));
}

bool SeesClosed(int fd) {
    char byte;
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, PATIENCE_MILLISECONDS) <= 0) return false;
    return recv(fd, &byte, 1, 0) == 0 && send(fd, &byte, 1, MSG_NOSIGNAL) < 0;
}

::testing::AssertionResult ReceivesInOrder(int fd, std::initializer_list<Expected> sequence) {
    int index = 0;
    for (const Expected& expected : sequence) {
        GameMessage message;
        if (!ReceiveRecord(fd, message)) {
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
    player->handCount = static_cast<int32_t>(hand.size());
}

int32_t CountCards(const Card* top) {
    int32_t count = 0;
    for (; top != nullptr; top = top->next) ++count;
    return count;
}
