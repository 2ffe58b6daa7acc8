// Windows and Linux builds at one table: the Windows client and computer
// players on the Linux server, and Linux players on the Windows server, each
// playing whole games. The records are the same 1880 bytes on both systems.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/tmux_terminal.h"
#include "tests/support/occurrences.h"
#include "tests/windows/wine_session.h"

namespace {

constexpr int WAIT_MS = 30000;
constexpr int GAMES_LIMIT_MS = 120000;
constexpr size_t WHOLE_GAMES = 3;
constexpr size_t OWN_TURNS = 3;
const std::string READY_LINE = "알림 : 클라이언트의 접속을 기다리는 중입니다.";
const std::string GAME_WON = "님이 이 게임에서 승리하였습니다\n";

// Output of a program as CP949: a Linux one writes UTF-8 under C.UTF-8, a
// Windows one writes CP949 to a pipe.
struct Player {
    std::unique_ptr<ChildProcess> process = std::make_unique<ChildProcess>();
    bool windows = false;
    std::string Output() const { return windows ? process->Output() : ToCp949(process->Output()); }
};

class CrossPlay : public WineTest {
protected:
    void StartServer(bool windows, const std::vector<std::string>& options = {}) {
        StartServerAs(server, windows, options);
    }

    static void StartServerAs(Player& table, bool windows, const std::vector<std::string>& options) {
        table.windows = windows;
        std::vector<std::string> argv = windows ? WindowsProgram("bell_server", options)
                                                : std::vector<std::string>{ProgramPath("bell_server")};
        if (!windows) argv.insert(argv.end(), options.begin(), options.end());
        ASSERT_TRUE(table.process->Start(argv, {"LC_ALL=C.UTF-8"}));
        ASSERT_TRUE(table.process->WaitForOutput(windows ? READY_LINE : ToUtf8(READY_LINE), WAIT_MS))
            << table.Output();
    }

    // `address` empty: the bot's own default, 127.0.0.1 on port 4040.
    void StartBot(bool windows, const std::string& name,
                  const std::vector<std::string>& pace = {"--fast", "--verbose"}, const std::string& address = "") {
        std::vector<std::string> arguments = {"--name", name};
        arguments.insert(arguments.begin(), pace.begin(), pace.end());
        if (!address.empty()) arguments.push_back(address);
        std::vector<std::string> argv = windows ? WindowsProgram("bell_bot", arguments) : std::vector<std::string>{};
        if (!windows) {
            argv = {ProgramPath("bell_bot")};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
        }
        players.push_back(Player{std::make_unique<ChildProcess>(), windows});
        ASSERT_TRUE(players.back().process->Start(argv, {"LC_ALL=C.UTF-8"}));
    }

    // Keeps every pipe drained (a full one would stall its program and the
    // game with it) until every player has seen `games` games won.
    bool PlayUntilEverySaw(size_t games) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GAMES_LIMIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            server.process->Output();
            size_t fewest = games;
            for (Player& player : players) {
                player.process->WaitForOutput("\x01", 10);
                fewest = std::min(fewest, CountOccurrences(player.Output(), GAME_WON));
            }
            if (fewest >= games) return true;
        }
        return false;
    }

    // How many games each player has seen won, for a failure message.
    std::string GamesSeen() {
        std::string seen;
        for (Player& player : players) seen += std::to_string(CountOccurrences(player.Output(), GAME_WON)) + " ";
        std::string last = players.back().Output();
        return "games seen: " + seen + "\nthe last player's last output:\n" +
               last.substr(last.size() > 2000 ? last.size() - 2000 : 0);
    }

    void ExpectNoErrorLines() {
        for (Player* table : {&server, &secondServer})
            EXPECT_EQ(CountLines(table->Output(), "에러"), 0u) << table->Output().substr(0, 3000);
        for (Player& player : players)
            EXPECT_EQ(CountOccurrences(player.Output(), "에러"), 0u) << player.Output().substr(0, 2000);
    }

    Player server;
    Player secondServer;  // a table beside the first, on a port of its own
    std::vector<Player> players;
};

TEST_F(CrossPlay, WindowsComputerPlayersPlayWholeGamesOnTheLinuxServer) {
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    for (const char* name : {"win-bot-1", "win-bot-2", "win-bot-3", "win-bot-4"}) StartBot(true, name);
    ASSERT_TRUE(PlayUntilEverySaw(WHOLE_GAMES)) << GamesSeen();
    ExpectNoErrorLines();
}

// The client's bell pauses three and a half seconds a ring, as a person
// hears it, so the computer players beside it wait a minute before they ring:
// flips only, each of the client's typed by the test when its turn is shown.
TEST_F(CrossPlay, TheWindowsClientTakesItsTurnsAndChatsOnTheLinuxServer) {
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    for (const char* name : {"win-bot-1", "win-bot-2", "win-bot-3"}) {
        StartBot(true, name, {"--reaction", "60000"});
        ASSERT_TRUE(server.process->WaitForOutput(name, WAIT_MS));
    }
    players.push_back(Player{std::make_unique<ChildProcess>(), true});
    ChildProcess& client = *players.back().process;
    ASSERT_TRUE(client.Start(WindowsProgram("bell_client")));
    ASSERT_TRUE(client.WaitForOutput("이름을 입력하여 주세요 : ", WAIT_MS)) << client.Output();
    ASSERT_TRUE(client.WriteInput("창문\n"));
    for (size_t turn = 1; turn <= OWN_TURNS; ++turn) {
        ASSERT_TRUE(client.WaitForOccurrences("창문 님의 차례입니다", turn, WAIT_MS)) << client.Output();
        ASSERT_TRUE(client.WriteInput("/턴\n"));
    }
    EXPECT_TRUE(client.WaitForOutput("[창문 : 0승0패] " + std::to_string(14 - OWN_TURNS) + "장", WAIT_MS));
    ASSERT_TRUE(client.WriteInput("안녕하세요\n"));
    EXPECT_TRUE(client.WaitForOutput("[창문] 안녕하세요", WAIT_MS)) << "the chat comes back to its writer";
    EXPECT_TRUE(server.process->WaitForOutput(ToUtf8("창문 - 안녕하세요"), WAIT_MS)) << "typed as CP949, read as CP949";
    ExpectNoErrorLines();
}

TEST_F(CrossPlay, LinuxPlayersPlayWholeGamesOnTheWindowsServer) {
    ASSERT_NO_FATAL_FAILURE(StartServer(true));
    for (const char* name : {u8"가람", u8"나리", u8"다온", u8"라희"}) StartBot(false, name);
    ASSERT_TRUE(PlayUntilEverySaw(WHOLE_GAMES)) << GamesSeen();
    ExpectNoErrorLines();
    EXPECT_NE(server.Output().find("알림 : 게임을 시작합니다"), std::string::npos);
    EXPECT_NE(server.Output().find("가람"), std::string::npos) << "names travel as CP949 to the Windows server";

    // Under wine a Windows program's sockets belong to the wineserver and
    // may outlive the program; ending the wineserver ends them for certain.
    EndWindowsPrograms();
    for (Player& player : players) {
        EXPECT_EQ(player.process->Wait(WAIT_MS), 0);
        EXPECT_NE(player.Output().find("알림 : 서버와의 연결이 끊어졌습니다. 봇을 마칩니다.\n"), std::string::npos);
    }
}

// Two tables at once on one host: the Linux server on port 4040 and the
// Windows one on 4041, each with Windows and Linux players of its own who
// find it by address or by name. Both play whole games, and each table's
// console names only its own players.
TEST_F(CrossPlay, TwoTablesOnTwoPortsPlayWholeGamesEachWithItsOwnPlayers) {
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    ASSERT_NO_FATAL_FAILURE(StartServerAs(secondServer, true, {"--port", "4041"}));
    StartBot(true, "win-usual-1");
    StartBot(true, "win-usual-2", {"--fast", "--verbose"}, "localhost");
    StartBot(false, "linux-usual-1");
    StartBot(false, "linux-usual-2", {"--fast", "--verbose"}, "127.0.0.1:4040");
    StartBot(true, "win-other-1", {"--fast", "--verbose"}, "localhost:4041");
    StartBot(true, "win-other-2", {"--fast", "--verbose"}, "127.0.0.1:4041");
    StartBot(false, "linux-other-1", {"--fast", "--verbose"}, "localhost:4041");
    StartBot(false, "linux-other-2", {"--fast", "--verbose"}, "127.0.0.1:4041");
    ASSERT_TRUE(PlayUntilEverySaw(WHOLE_GAMES)) << GamesSeen();
    ExpectNoErrorLines();
    for (auto [table, own, other] : {std::tuple{&server, "usual", "other"}, std::tuple{&secondServer, "other", "usual"}}) {
        std::string console = table->Output();
        EXPECT_NE(console.find(std::string("win-") + own + "-2"), std::string::npos) << console.substr(0, 2000);
        EXPECT_NE(console.find(std::string("linux-") + own + "-2"), std::string::npos) << console.substr(0, 2000);
        EXPECT_EQ(console.find(std::string("-") + other + "-"), std::string::npos) << console.substr(0, 2000);
    }
    EXPECT_NE(secondServer.Output().find("알림 : 포트 4041 에서 받습니다."), std::string::npos);
}

// Reads until a notice with this text; the last snapshot on the way is kept.
bool ReadToNotice(RawClient& client, const std::string& text, GameMessage& state) {
    GameMessage message;
    while (client.Receive(message, WAIT_MS)) {
        if (message.type == MSG_STATE) state = message;
        if (message.type == MSG_NOTICE && text == message.text) return true;
    }
    return false;
}

// The Windows server with the hosting paths' options: its clock plays for a
// player who does not flip, and a player who drops gets the seat back.
TEST_F(CrossPlay, TheWindowsServerPlaysForAnIdlePlayerAndGivesAKeptSeatBack) {
    ASSERT_NO_FATAL_FAILURE(StartServer(true, {"--keep-seats", "--turn-seconds", "2", "--chat-rate", "100000000"}));
    const char* const names[] = {"사과", "포도", "딸기", "수박"};
    RawClient clients[4];
    for (int seat = 0; seat < 4; ++seat) {
        ASSERT_TRUE(clients[seat].Connect(SERVER_PORT, WAIT_MS));
        ASSERT_TRUE(clients[seat].Send(RawClient::Join(names[seat])));
        GameMessage entered;
        ASSERT_TRUE(clients[seat].ReceiveType(MSG_ENTERED, entered, WAIT_MS));
    }
    GameMessage state = MakeMessage(MSG_NOTICE);
    ASSERT_TRUE(ReadToNotice(clients[1], "사과님의 시간이 다 되어 서버가 카드를 뒤집습니다", state)) << server.Output();
    ASSERT_TRUE(ReadToNotice(clients[1], "포도 님의 차례입니다", state));
    EXPECT_EQ(state.players[0].handCount, 13);

    clients[3].Close();
    ASSERT_TRUE(ReadToNotice(clients[1], "수박님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다", state));
    ASSERT_TRUE(clients[3].Connect(SERVER_PORT, WAIT_MS));
    ASSERT_TRUE(clients[3].Send(RawClient::Join("수박")));
    GameMessage back;
    ASSERT_TRUE(clients[3].Receive(back, WAIT_MS));
    EXPECT_EQ(back.type, MSG_ENTERED);
    ASSERT_TRUE(clients[3].ReceiveType(MSG_STATE, back, WAIT_MS));
    EXPECT_EQ(back.players[3].handCount, 14) << "the same hand";
    EXPECT_EQ(back.players[0].handCount, 13);
    EXPECT_EQ(server.Output().find("게임을 종료합니다"), std::string::npos) << "the game went on";
}

// A player that never reads, beside one that chats: the Windows server lets
// it go once its queue is full and tells the other, as the Linux server does,
// and the chat goes on. Under wine a shut-down socket does not wake the
// stalled player's own receive.
TEST_F(CrossPlay, TheWindowsServerLetsAStalledReaderGoAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(StartServer(true, {"--chat-rate", "100000000"}));
    RawClient stalled;
    RawClient chatter;
    ASSERT_TRUE(stalled.Connect(SERVER_PORT, WAIT_MS));
    ASSERT_TRUE(stalled.Send(RawClient::Join("멈춤")));
    ASSERT_TRUE(chatter.Connect(SERVER_PORT, WAIT_MS));
    ASSERT_TRUE(chatter.Send(RawClient::Join("수다")));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GAMES_LIMIT_MS);
    bool toldLeft = false;
    size_t chatsAfter = 0;
    while (chatsAfter < 10 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(chatter.Send(RawClient::Chat("수다", "안녕하세요")));
        GameMessage message;
        while (chatter.Receive(message, 1)) {
            if (message.type == MSG_LEFT && std::string(message.name) == "멈춤") {
                toldLeft = true;
                EXPECT_EQ(message.playerCount, 1) << "the seat is free";
            }
            if (toldLeft && message.type == MSG_CHAT) ++chatsAfter;
        }
    }
    EXPECT_TRUE(toldLeft) << server.Output().substr(0, 3000);
    EXPECT_GE(chatsAfter, 10u) << "the chat goes on";
}

// A port another program holds (here the Linux server): the Windows server
// never says it waits there. A pipe gets the error line alone, a terminal
// (wine's console in tmux) what it means and what to do; exit code 1 on both.
TEST_F(CrossPlay, TheWindowsServerOnAHeldPortSaysSoAndEnds) {
    StartServer(false);
    ChildProcess second;
    ASSERT_TRUE(second.Start(WindowsProgram("bell_server"), {"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(second.Wait(WAIT_MS), 1);
    // Windows answers WSAEACCES for a port held exclusively, wine WSAEADDRINUSE.
    const std::string output = second.Output();
    EXPECT_TRUE(output == "에러 : 10013\n" || output == "에러 : 10048\n") << output;

    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    TmuxTerminal terminal("bell-windows-server", 80, WindowsCommand("bell_server") + "; echo ended $?; sleep 60", 24);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor("ended 1", WAIT_MS)) << terminal.Capture();
    std::string screen = terminal.Capture();
    EXPECT_NE(screen.find(ToUtf8("알림 : 포트 4040 에서 받지 못해 마칩니다. --port 로 다른 포트를 고르세요")),
              std::string::npos)
        << screen;
    EXPECT_TRUE(screen.find(ToUtf8(" - 포트를 이미 다른 프로그램이 쓰고 있습니다")) != std::string::npos ||
                screen.find(ToUtf8(" - 포트를 열 수 없습니다")) != std::string::npos)
        << screen;
    EXPECT_EQ(screen.find(ToUtf8(READY_LINE)), std::string::npos) << screen;
}

}  // namespace
