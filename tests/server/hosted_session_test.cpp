// Sessions of a hosted table over real TCP connections on 127.0.0.1, on
// both systems: the server's clock plays an idle player's turn, and a seat
// kept for a player who dropped is taken back from the same address.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/thread/thread.h"
#include "server/client_session.h"
#include "server/globals.h"
#include "tests/support/captured_console.h"
#include "tests/support/loopback_pair.h"

namespace {

const char* const NAMES[] = {"사과", "포도", "딸기", "수박"};
const int PATIENCE_MS = 5000;

GameMessage Named(MessageType type, const char* name) {
    GameMessage message = MakeMessage(type);
    CopyField(message.name, NAME_SIZE, name, NAME_SIZE);
    return message;
}

class HostedSessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        {
            GameServer::Guard guard;
            gameServer.keepSeats = false;
            turnClock.SetTurnSeconds(0);
        }
        for (auto& player : players) Drop(*player);
        // A number the system handed out again leaves once for each session.
        for (SocketHandle number : numbers) {
            int sessions = static_cast<int>(std::count(numbers.begin(), numbers.end(), number));
            EXPECT_TRUE(console.WaitFor(
                "에러 : 통신에 실패하였습니다. - " + std::to_string(number) + "\n알림 : 인원 : ", sessions));
        }
        GameServer::Guard guard;
        EXPECT_EQ(playerRegistry.GetCount(), 0);
    }

    // A new connection served by a session; the test plays its client end.
    LoopbackPair& Connect() {
        players.push_back(std::make_unique<LoopbackPair>());
        LoopbackPair& pair = *players.back();
        numbers.push_back(pair.receiver);
        EXPECT_TRUE(StartDetachedThread(ClientSession, pair.receiver));
        // The session closes its end itself.
        pair.receiver = INVALID_SOCKET_HANDLE;
        return pair;
    }
    static void Drop(LoopbackPair& player) {
        NetClose(player.sender);
        player.sender = INVALID_SOCKET_HANDLE;
    }
    static bool Receive(LoopbackPair& player, GameMessage& message) {
        return NetWaitReadable(player.sender, PATIENCE_MS) && ReceiveMessage(player.sender, message);
    }
    // Reads until a record of `type` (with this text, for a notice).
    static bool ReadTo(LoopbackPair& player, int type, GameMessage& message, const char* text = nullptr) {
        while (Receive(player, message)) {
            if (message.type == type && (text == nullptr || std::string(message.text) == text)) return true;
        }
        return false;
    }
    void SeatFourAndDeal() {
        GameMessage message;
        // One after the other, so that the ring is in this order.
        for (const char* name : NAMES) {
            LoopbackPair& joining = Connect();
            ASSERT_TRUE(SendMessage(joining.sender, Named(MSG_JOIN, name)));
            ASSERT_TRUE(ReadTo(joining, MSG_ENTERED, message));
        }
        for (auto& player : players) ASSERT_TRUE(ReadTo(*player, MSG_NOTICE, message, "사과 님의 차례입니다"));
    }
    static void ClockLooks(std::chrono::milliseconds after) {
        GameServer::Guard guard;
        TurnClock::Clock::time_point now = TurnClock::Clock::now();
        turnClock.Tick(now);
        // A deal's first turn counts from the end of the clients' countdown.
        turnClock.Tick(now + TurnClock::COUNTDOWN_PAUSE + after);
    }

    CapturedConsole console;
    std::vector<std::unique_ptr<LoopbackPair>> players;
    std::vector<SocketHandle> numbers;
};

TEST_F(HostedSessionTest, ClockPlaysTheIdlePlayersTurn) {
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal());
    {
        GameServer::Guard guard;
        turnClock.SetTurnSeconds(10);
    }
    ClockLooks(std::chrono::seconds(10));
    for (auto& player : players) {
        GameMessage message;
        ASSERT_TRUE(ReadTo(*player, MSG_NOTICE, message, "사과님의 시간이 다 되어 서버가 카드를 뒤집습니다"));
        ASSERT_TRUE(Receive(*player, message));
        ASSERT_EQ(message.type, MSG_STATE);
        EXPECT_EQ(message.players[0].handCount, 13);
        ASSERT_TRUE(Receive(*player, message));
        EXPECT_STREQ(message.text, "포도 님의 차례입니다");
    }
}

TEST_F(HostedSessionTest, KeptSeatIsTakenBackFromTheSameAddress) {
    {
        GameServer::Guard guard;
        gameServer.keepSeats = true;
    }
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal());
    Drop(*players[3]);
    GameMessage message;
    ASSERT_TRUE(ReadTo(*players[0], MSG_NOTICE, message,
                       "수박님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다"));
    LoopbackPair& back = Connect();
    ASSERT_TRUE(SendMessage(back.sender, Named(MSG_JOIN, "수박")));
    ASSERT_TRUE(Receive(back, message));
    EXPECT_EQ(message.type, MSG_ENTERED);
    EXPECT_EQ(message.playerCount, 4);
    ASSERT_TRUE(Receive(back, message));
    ASSERT_EQ(message.type, MSG_STATE);
    EXPECT_EQ(message.players[3].handCount, 14);
    ASSERT_TRUE(Receive(back, message));
    EXPECT_STREQ(message.text, "사과 님의 차례입니다");
    GameServer::Guard guard;
    EXPECT_TRUE(gameTable.IsInGame());
}

}  // namespace
