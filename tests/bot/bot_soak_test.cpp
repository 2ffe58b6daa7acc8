// Four --fast bots play the real server game after game: every game ends with
// a winner, every deal holds the 56 cards from the first snapshot to the last,
// and the server's console shows the rings it judged and no error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/occurrences.h"

namespace {

const int SOAK_GAMES = 20;
const int SOAK_LIMIT_MS = 180000;
const int WAIT_MS = 10000;
const char* const BOT_NAMES[] = {u8"가람", u8"나리", u8"다온", u8"라희"};

class BotSoak : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
        ASSERT_TRUE(server.Start({ProgramPath("bell_server")}, {"LC_ALL=C.UTF-8"}));
        ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), WAIT_MS))
            << server.Output();
        for (const char* name : BOT_NAMES) {
            bots.push_back(std::make_unique<ChildProcess>());
            ASSERT_TRUE(bots.back()->Start({ProgramPath("bell_bot"), "--fast", "--verbose", "--name", name},
                                           {"LC_ALL=C.UTF-8"}));
        }
    }

    // Keeps every pipe drained (a full one would stall its program and with it
    // the game) until each bot has seen `games` games end.
    bool PlayUntilEveryBotSaw(size_t games) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SOAK_LIMIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            server.Output();
            size_t fewest = games;
            for (auto& bot : bots) {
                bot->WaitForOutput("\x01", 20);
                fewest = std::min(fewest, CountLines(ToCp949(bot->Output()), "검사 : "));
            }
            if (fewest >= games) return true;
        }
        return false;
    }

    ChildProcess server;
    std::vector<std::unique_ptr<ChildProcess>> bots;
};

TEST_F(BotSoak, FourFastBotsPlayTwentyWholeGamesWithEveryCardAccountedFor) {
    ASSERT_TRUE(PlayUntilEveryBotSaw(SOAK_GAMES)) << ToCp949(server.Output()).substr(0, 4000);
    // Taken before anything is stopped: the departures that follow are logged
    // as failed connections, which is what they are.
    std::string console = ToCp949(server.Output());
    EXPECT_EQ(CountLines(console, "에러"), 0u) << console.substr(0, 4000);
    EXPECT_EQ(CountLines(console, "알림 : 게임을 시작합니다"), 1u) << "one start, then game after game";
    size_t bellWins = CountLines(console, "승리 : ");
    EXPECT_GE(bellWins, static_cast<size_t>(SOAK_GAMES)) << "every game takes rings to win";
    EXPECT_EQ(bellWins, CountOccurrences(console, "님이 승리하였습니다\n"));

    for (auto& bot : bots) {
        std::string output = ToCp949(bot->Output());
        size_t checked = CountLines(output, "검사 : ");
        EXPECT_EQ(CountLines(output, "검사 : 카드 56장, 상태 "), checked) << output.substr(0, 2000);
        EXPECT_EQ(CountLines(output, "에러"), 0u) << output.substr(0, 2000);
        // The win notice always comes right before the ledger's line.
        EXPECT_EQ(CountOccurrences(output, "님이 이 게임에서 승리하였습니다\n검사 : "), checked);
        EXPECT_GE(CountLines(output, "알림 : 새 게임입니다"), checked);
    }

    server.Signal(SIGTERM);
    for (auto& bot : bots) {
        EXPECT_EQ(bot->Wait(WAIT_MS), 0);
        EXPECT_NE(ToCp949(bot->Output()).find("알림 : 서버와의 연결이 끊어졌습니다. 봇을 마칩니다.\n"), std::string::npos);
    }
}

// The seat whose card was flipped from `before` to `after`: one hand a card
// shorter, and the table's hands together too. -1 for any other change.
int FlippedSeat(const GameMessage& before, const GameMessage& after) {
    int seat = -1;
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
        int change = before.players[slot].handCount - after.players[slot].handCount;
        if (!FieldsEqual(before.players[slot].name, NAME_SIZE, after.players[slot].name, NAME_SIZE)) return -1;
        if (change == 0) continue;
        if (change != 1 || seat >= 0) return -1;
        seat = slot;
    }
    return seat;
}

// A player who rings five times a second, faster than the client's bell
// sequence plays, beside three computer players: its rings are relayed, and
// the computer players go on flipping all the same. The ringer flips on its
// own turn, so the game waits for nobody but them. A flip counts only when a
// relayed ring came since the last one counted, so each stands for play that
// went on through the ringing, however fast the machine runs either of them.
TEST(BotPacingOnTheServer, AQuickRingerLeavesTheComputerPlayersFlipping) {
    const size_t wantedFlips = 12;
    const auto ringEvery = std::chrono::milliseconds(200);
    const char ringerName[] = "종지기";
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
    ChildProcess server;
    ASSERT_TRUE(server.Start({ProgramPath("bell_server")}, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), WAIT_MS));
    std::vector<std::unique_ptr<ChildProcess>> bots;
    for (const char* name : {u8"가람", u8"나리", u8"다온"}) {
        bots.push_back(std::make_unique<ChildProcess>());
        // A fifth of a person's pace: the bell sequence of 700 ms is still
        // longer than the time between two rings.
        ASSERT_TRUE(bots.back()->Start({ProgramPath("bell_bot"), "--speed", "5", "--name", name}, {"LC_ALL=C.UTF-8"}));
    }
    RawClient ringer;
    ASSERT_TRUE(ringer.Connect());
    ASSERT_TRUE(ringer.Send(RawClient::Join(ringerName)));
    const std::string myTurn = std::string(ringerName) + " 님의 차례입니다";

    size_t flipsAfterARing = 0;
    size_t bellsHeard = 0;
    bool ringSinceLastFlip = false;
    GameMessage last = MakeMessage(MSG_STATE);
    auto nextRing = std::chrono::steady_clock::now();
    auto deadline = nextRing + std::chrono::milliseconds(SOAK_LIMIT_MS);
    while (flipsAfterARing < wantedFlips && std::chrono::steady_clock::now() < deadline) {
        if (std::chrono::steady_clock::now() >= nextRing) {
            ASSERT_TRUE(ringer.Send(RawClient::Bell(ringerName)));
            nextRing = std::chrono::steady_clock::now() + ringEvery;
        }
        GameMessage message;
        if (!ringer.Receive(message, 20)) continue;
        if (message.type == MSG_BELL) {
            ++bellsHeard;
            ringSinceLastFlip = true;
        }
        if (message.type == MSG_NOTICE && myTurn == message.text) {
            ASSERT_TRUE(ringer.Send(RawClient::Turn(ringerName)));
        }
        if (message.type != MSG_STATE) continue;
        int seat = FlippedSeat(last, message);
        bool botFlipped =
            seat >= 0 && !FieldsEqual(message.players[seat].name, NAME_SIZE, ringerName, sizeof(ringerName));
        if (botFlipped && ringSinceLastFlip) {
            ++flipsAfterARing;
            ringSinceLastFlip = false;
        }
        last = message;
    }
    EXPECT_GE(flipsAfterARing, wantedFlips) << bellsHeard << " bells heard";
    server.Signal(SIGTERM);
    for (auto& bot : bots) EXPECT_EQ(bot->Wait(WAIT_MS), 0);
}

// The server drops what a connection sends beyond its allowance without a
// word. At two records a second a bot spends the whole burst on its join;
// joined first, it is dealt the first turn at once, and that flip is dropped.
// Without a turn clock the table would wait for it for good: the bot flips
// again itself once no answer has come.
TEST(BotOnTheServer, AFlipTheServerDroppedIsSentAgain) {
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
    ChildProcess server;
    ASSERT_TRUE(server.Start({ProgramPath("bell_server"), "--chat-rate", "2"}, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), WAIT_MS));
    ChildProcess bot;
    ASSERT_TRUE(bot.Start({ProgramPath("bell_bot"), "--fast", "--name", u8"가람"}, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("플레이어 : 가람"), WAIT_MS)) << server.Output();
    RawClient others[3];
    const char* const names[] = {"나리", "다온", "라희"};
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(others[index].Connect());
        ASSERT_TRUE(others[index].Send(RawClient::Join(names[index])));
    }
    bool flipped = false;
    GameMessage state;
    while (!flipped && others[0].ReceiveType(MSG_STATE, state, WAIT_MS)) {
        for (const PlayerSnapshot& player : state.players) {
            if (FieldsEqual(player.name, NAME_SIZE, "가람", std::strlen("가람")) && player.handCount == 13) flipped = true;
        }
    }
    EXPECT_TRUE(flipped) << "the dealt table waits for the bot's first flip";
    server.Signal(SIGTERM);
    EXPECT_EQ(bot.Wait(WAIT_MS), 0);
}

}  // namespace
