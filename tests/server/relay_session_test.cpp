// The chat relay's sessions on both systems, over TCP on 127.0.0.1: the
// copies of a chat are written after the table's lock is let go, by whichever
// sender gets to a connection first, and still every player reads the same
// lines in the same order.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/server/session_test.h"

namespace {

constexpr int SEATS = 4;
constexpr int LINES_EACH = 100;

std::string LineText(int seat, int line) { return std::to_string(seat) + ":" + std::to_string(line); }

// What one player read: every chat's text in the order it came, or why not.
struct ReadLines {
    std::vector<std::string> texts;
    std::string fault;
};

void ReadChats(SocketHandle peer, int count, ReadLines& read) {
    for (int line = 0; line < count; ++line) {
        GameMessage message;
        if (!ReceiveRecord(peer, message)) {
            read.fault = "a chat did not arrive";
            return;
        }
        if (message.type != MSG_CHAT) {
            read.fault = "a record other than a chat arrived";
            return;
        }
        read.texts.emplace_back(message.text, FieldLength(message.text, TEXT_SIZE));
    }
}

// Each sender's lines, in the order it sent them.
::testing::AssertionResult EachSendersLinesInOrder(const std::vector<std::string>& texts) {
    std::vector<int> next(SEATS, 0);
    for (const std::string& text : texts) {
        int seat = text[0] - '0';
        if (seat < 0 || seat >= SEATS || text != LineText(seat, next[seat])) {
            return ::testing::AssertionFailure() << "\"" << text << "\" out of its sender's order";
        }
        ++next[seat];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(SessionTest, ChatsFromEveryPlayerAtOnceReachEveryPlayerInOneOrder) {
    ChatRate(1e9);
    StartGame();
    std::vector<ReadLines> read(SEATS);
    std::vector<std::thread> threads;
    for (int seat = 0; seat < SEATS; ++seat) {
        threads.emplace_back([this, seat, &read] { ReadChats(Peer(seat), SEATS * LINES_EACH, read[seat]); });
    }
    for (int seat = 0; seat < SEATS; ++seat) {
        threads.emplace_back([this, seat] {
            for (int line = 0; line < LINES_EACH; ++line) {
                EXPECT_TRUE(Send(seat, NamedRecord(MSG_CHAT, NAMES[seat], LineText(seat, line).c_str())));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int seat = 0; seat < SEATS; ++seat) {
        SCOPED_TRACE("player " + std::to_string(seat));
        ASSERT_EQ(read[seat].fault, "");
        EXPECT_TRUE(EachSendersLinesInOrder(read[seat].texts));
        EXPECT_EQ(read[seat].texts, read[0].texts) << "two players read the table's lines in different orders";
    }
}
