// The real build/bell_server in a network of its own, played by raw clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/net/net.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/tmux_terminal.h"
#include "tests/support/occurrences.h"

namespace {

const char* const NAMES[] = {"철수", "영희", "민수", "지영"};
const char* const TURN_SUFFIX = " 님의 차례입니다";
const char* const WINNER_SUFFIX = "님이 이 게임에서 승리하였습니다";
const char* const READY_LINE = "알림 : 클라이언트의 접속을 기다리는 중입니다.\n";
const int PATIENCE = 5000;

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Banner() {
    std::string rule(79, '=');
    return rule + "\n\n                          토파룬 모니터링 서버\n\n" + rule + "\n\n" +
           "알림 : 게임 서버 초기화가 완료되었습니다.\n" + READY_LINE;
}

bool HasFive(const GameMessage& state) {
    int sums[5] = {};
    for (const PlayerSnapshot& slot : state.players) {
        if (slot.topFruit >= 1 && slot.topFruit <= 4) sums[slot.topFruit] += slot.topCount;
    }
    for (int fruit = 1; fruit <= 4; ++fruit) {
        if (sums[fruit] == 5) return true;
    }
    return false;
}

class BellServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
    }
    void StartServer() {
        // The raw clients chat at machine speed, beyond any real table's allowance.
        ASSERT_TRUE(server.Start({ProgramPath("bell_server"), "--chat-rate", "100000000"}));
        ASSERT_TRUE(server.WaitForOutput(ToUtf8(READY_LINE), PATIENCE)) << server.Output();
    }
    std::string Console() { return ToCp949(server.Output()); }

    ChildProcess server;
};

class WholeGameTest : public BellServerTest {
protected:
    void JoinAll() {
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(clients[i].Connect());
        for (int joining = 0; joining < 4; ++joining) {
            ASSERT_TRUE(clients[joining].Send(RawClient::Join(NAMES[joining])));
            for (int i = 0; i <= joining; ++i) {
                GameMessage entered;
                ASSERT_TRUE(clients[i].ReceiveType(MSG_ENTERED, entered, PATIENCE));
                ASSERT_EQ(std::string(entered.name), NAMES[joining]);
            }
        }
    }
    // Player `sender` chats `mark`; every client reads up to it. What player
    // 0 read before it is returned.
    // The sender is the player who acted last: its session handles the chat
    // after the action, however the server's threads are scheduled, where
    // another player's chat could be handled first.
    // The chat is relayed before the end-of-message checks of its own
    // handling run, so what those checks send (a game over, the next deal)
    // comes after it: a second chat, handled after them, closes the round.
    std::vector<GameMessage> Sync(int round, int sender = 0) {
        std::vector<GameMessage> seen;
        for (const char* part : {"", " end"}) {
            std::string mark = "sync " + std::to_string(round) + part;
            EXPECT_TRUE(clients[sender].Send(RawClient::Chat(NAMES[sender], mark.c_str())));
            for (int i = 0; i < 4; ++i) {
                for (;;) {
                    GameMessage message;
                    if (!clients[i].Receive(message, PATIENCE)) {
                        ADD_FAILURE() << "client " << i << " got no " << mark;
                        return seen;
                    }
                    if (message.type == MSG_CHAT && mark == message.text) break;
                    if (i == 0) seen.push_back(message);
                }
            }
        }
        return seen;
    }
    // Reads a game's first records: the snapshot of the deal and the turn.
    void ExpectFreshDeal(const std::vector<GameMessage>& seen, size_t from) {
        ASSERT_GE(seen.size(), from + 2);
        EXPECT_EQ(seen[from].type, MSG_STATE);
        for (const PlayerSnapshot& slot : seen[from].players) EXPECT_EQ(slot.handCount, 14);
        EXPECT_EQ(seen[from + 1].type, MSG_NOTICE);
        EXPECT_EQ(std::string(seen[from + 1].text), std::string(NAMES[0]) + TURN_SUFFIX);
    }

    RawClient clients[4];
};

TEST_F(WholeGameTest, FourRawClientsPlayTwoWholeGamesInARow) {
    StartServer();
    JoinAll();
    std::vector<GameMessage> opening = Sync(0);
    ASSERT_EQ(opening.size(), 3u);
    EXPECT_EQ(opening[0].type, MSG_NEW_GAME);
    ExpectFreshDeal(opening, 1);
    GameMessage state = opening[1];
    std::string turn = NAMES[0];

    // While a game runs the door is shut.
    RawClient late;
    ASSERT_TRUE(late.Connect());
    EXPECT_TRUE(late.WaitClosed(PATIENCE));
    EXPECT_TRUE(server.WaitForOutput(ToUtf8("알림 : 게임 진행중에 클라이언트 접속할수 없습니다\n"), PATIENCE));

    // Two whole games: ring whenever a fruit adds up to five, otherwise the
    // player named in the last turn notice flips.
    int rings = 0;
    int games = 0;
    int round = 1;
    for (; round < 4000 && games < 2; ++round) {
        int actor = 0;
        if (HasFive(state)) {
            // The first player who still holds cards rings.
            while (state.players[actor].handCount < 1) ++actor;
            ASSERT_TRUE(clients[actor].Send(RawClient::Bell(NAMES[actor])));
            ++rings;
        } else {
            while (turn != NAMES[actor]) ++actor;
            ASSERT_TRUE(clients[actor].Send(RawClient::Turn(NAMES[actor])));
        }
        std::vector<GameMessage> seen = Sync(round, actor);
        for (size_t i = 0; i < seen.size(); ++i) {
            const GameMessage& message = seen[i];
            std::string text = message.text;
            if (message.type == MSG_STATE) state = message;
            if (message.type == MSG_NOTICE && EndsWith(text, TURN_SUFFIX)) {
                turn = text.substr(0, text.size() - std::strlen(TURN_SUFFIX));
            }
            if (message.type == MSG_NOTICE && EndsWith(text, WINNER_SUFFIX)) {
                ++games;
                // The next game is dealt within the same handling.
                ASSERT_GE(seen.size(), i + 4);
                EXPECT_EQ(seen[i + 1].type, MSG_NEW_GAME);
                ExpectFreshDeal(seen, i + 2);
            }
        }
    }
    ASSERT_EQ(games, 2) << "the games did not end";

    // The console is written on a thread of its own: wait for its last line.
    std::string lastSync = " - sync " + std::to_string(round - 1) + " end\n";
    ASSERT_TRUE(server.WaitForOutput(ToUtf8(lastSync), PATIENCE));
    std::string console = Console();
    EXPECT_EQ(console.rfind(Banner(), 0), 0u) << "the banner comes first";
    EXPECT_EQ(CountOccurrences(console, "알림 : 게임을 시작합니다\n"), 1u);
    EXPECT_EQ(CountOccurrences(console, "님이 승리하였습니다\n"), static_cast<size_t>(rings));
    EXPECT_NE(console.find("알림 : 인원 : 4 명 / 플레이어 : 철수 영희 민수 지영 \n알림 : 게임을 시작합니다\n"),
              std::string::npos);
    EXPECT_NE(console.find("] 철수 - sync 1\n"), std::string::npos) << "chat lines are logged";
}

// The server on a terminal of its own, in the test's network.
std::unique_ptr<TmuxTerminal> ServerOnTerminal(const std::string& command) {
    if (!TmuxTerminal::Available()) return nullptr;
    auto terminal = std::make_unique<TmuxTerminal>("bell-server-test", 80, command + "; sleep 60", 24);
    if (!terminal->Started()) return nullptr;
    return terminal;
}

#define TERMINAL_OR_SKIP(terminal)                                                         \
    do {                                                                                   \
        if (!TmuxTerminal::Available() && std::getenv("CI") == nullptr)                    \
            GTEST_SKIP() << "tmux is not installed";                                       \
        ASSERT_NE(terminal, nullptr) << "the server's terminal did not start";              \
    } while (0)

// It never says it waits for players on a port it could not take: on a pipe
// the error line alone, on a terminal what it means and what to do.
TEST_F(BellServerTest, PortHeldByAnotherProgramEndsTheServerWithExitCodeOne) {
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(SERVER_PORT);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_TRUE(server.Start({ProgramPath("bell_server")}));
    EXPECT_EQ(server.Wait(PATIENCE), 1);
    EXPECT_EQ(Console(), "에러 : " + std::to_string(EADDRINUSE) + "\n");

    std::unique_ptr<TmuxTerminal> terminal = ServerOnTerminal(ProgramPath("bell_server") + "; echo ended $?");
    TERMINAL_OR_SKIP(terminal);
    ASSERT_TRUE(terminal->WaitFor("ended 1", PATIENCE)) << terminal->Capture();
    std::vector<std::string> lines = CaptureLines(terminal->Capture());
    auto shown = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), ToUtf8(line)) != lines.end();
    };
    EXPECT_TRUE(shown("에러 : " + std::to_string(EADDRINUSE) + " - 포트를 이미 다른 프로그램이 쓰고 있습니다"))
        << terminal->Capture();
    EXPECT_TRUE(shown("알림 : 포트 4040 에서 받지 못해 마칩니다. --port 로 다른 포트를 고르세요")) << terminal->Capture();
    EXPECT_EQ(terminal->Capture().find(ToUtf8("접속을 기다리는 중입니다")), std::string::npos) << terminal->Capture();
    close(holder);
}

struct LeaveCase {
    const char* name;
    const char* joinAs;  // nullptr: it never joins
    bool reset;          // the connection ends with a reset instead of in order
    std::string onPipe;
    std::string onTerminal;
};

// How a connection ends shows on the server's console: a pipe keeps its
// classic lines, a terminal tells an orderly leave apart from a failure.
TEST_F(BellServerTest, ALeaveIsToldInWordsOnATerminalAndKeepsItsLinesOnAPipe) {
    const std::string failed = "에러 : 통신에 실패하였습니다. - ";
    const std::string reset = "에러 : " + std::to_string(ECONNRESET);
    const LeaveCase cases[] = {
        {"a player leaves", "철수", false, "에러 : 0\n" + failed, "알림 : 철수 님이 나갔습니다"},
        {"a connection that never joined ends", nullptr, false, "에러 : 0\n" + failed,
         "알림 : 입장하기 전에 접속이 끝났습니다 - "},
        {"a player's connection is reset", "영희", true, reset + "\n" + failed,
         reset + " - 상대가 연결을 갑자기 끊었습니다\n" + failed},
    };
    StartServer();
    std::unique_ptr<TmuxTerminal> terminal =
        ServerOnTerminal(ProgramPath("bell_server") + " --port 4041 --chat-rate 100000000");
    TERMINAL_OR_SKIP(terminal);
    ASSERT_TRUE(terminal->WaitFor(ToUtf8(READY_LINE).substr(0, ToUtf8(READY_LINE).size() - 1), PATIENCE));
    for (const LeaveCase& test : cases) {
        SCOPED_TRACE(test.name);
        for (int port : {SERVER_PORT, 4041}) {
            RawClient client;
            ASSERT_TRUE(client.Connect(port));
            if (test.joinAs != nullptr) {
                ASSERT_TRUE(client.Send(RawClient::Join(test.joinAs)));
                GameMessage entered;
                ASSERT_TRUE(client.ReceiveType(MSG_ENTERED, entered, PATIENCE));
            }
            if (test.reset) {
                linger abortive{1, 0};
                setsockopt(client.Fd(), SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
            }
            client.Close();
        }
        EXPECT_TRUE(server.WaitForOutput(ToUtf8(test.onPipe), PATIENCE)) << server.Output();
        EXPECT_TRUE(terminal->WaitFor(ToUtf8(test.onTerminal), PATIENCE)) << terminal->Capture();
        server.Output();
    }
    EXPECT_EQ(terminal->Capture().find(ToUtf8("에러 : 0")), std::string::npos) << terminal->Capture();
}

TEST_F(BellServerTest, PlayerThatStopsReadingIsDroppedWhenItsQueueIsFull) {
    StartServer();
    RawClient reader;
    RawClient stalled;
    ASSERT_TRUE(reader.Connect());
    ASSERT_TRUE(stalled.Connect());
    int small = 4096;
    setsockopt(stalled.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    GameMessage message;
    ASSERT_TRUE(reader.Send(RawClient::Join("철수")));
    ASSERT_TRUE(reader.ReceiveType(MSG_ENTERED, message, PATIENCE));
    ASSERT_TRUE(stalled.Send(RawClient::Join("영희")));
    ASSERT_TRUE(reader.ReceiveType(MSG_ENTERED, message, PATIENCE));
    // The stalled player never reads: its buffers fill up, the server queues
    // what it cannot take, and once the queue is full it is dropped; the
    // reader is answered all the while.
    GameMessage left = MakeMessage(MSG_NOTICE);
    for (int line = 0; line < 100000 && left.type != MSG_LEFT; ++line) {
        ASSERT_TRUE(reader.Send(RawClient::Chat("철수", "가나다라마바사아자차카타파하")));
        server.Output();  // keeps the server's console pipe from filling up
        for (;;) {
            ASSERT_TRUE(reader.Receive(message, 30000)) << "the server stayed blocked after " << line << " lines:\n"
                                                         << server.Output();
            if (message.type == MSG_LEFT) left = message;
            if (message.type == MSG_CHAT) break;
        }
    }
    ASSERT_EQ(left.type, MSG_LEFT);
    EXPECT_EQ(std::string(left.name), "영희");
    EXPECT_EQ(left.playerCount, 1);
    EXPECT_TRUE(server.WaitForOutput(ToUtf8("알림 : 인원 : 1 명 / 플레이어 : 철수 \n"), PATIENCE));
    // The number is the one the server prints when a reader's queue outgrows what it may hold.
    EXPECT_TRUE(server.WaitForOutput(
        ToUtf8("에러 : " + std::to_string(NetNoBufferSpaceError()) + "\n에러 : 통신에 실패하였습니다. - "), PATIENCE))
        << server.Output();
}

}  // namespace
