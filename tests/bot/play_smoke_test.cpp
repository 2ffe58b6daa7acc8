// make play's and make host's script for real: in a terminal (tmux, or a
// pseudo-terminal of its own for a CP949 locale) the table comes up after the
// countdown, seats left for people are announced, a typed "/종" is answered;
// a hosted table is refilled after a player leaves and gives a computer
// player's seat back to a person waiting; and when the script ends no program
// of the game is left running and nothing listens on port 4040.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/tmux_terminal.h"

namespace {

const int SCREEN_WAIT_MS = 30000;
// A game's start waits for the computer players' human pace.
const int GAME_WAIT_MS = 60000;
const std::string PLAY_SCRIPT = std::string(BELL_SOURCE_DIR) + "/scripts/play.sh";
const char* const GAME_PROGRAMS[] = {"bell_server", "bell_client", "bell_bot"};

struct ProcessEntry {
    pid_t parent;
    std::string name;
};

std::map<pid_t, ProcessEntry> AllProcesses() {
    std::map<pid_t, ProcessEntry> processes;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        size_t open = line.find('(');
        size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ProcessEntry process{0, line.substr(open + 1, close - open - 1)};
        std::sscanf(line.c_str() + close + 2, "%*c %d", &process.parent);
        processes[pid] = process;
    }
    closedir(proc);
    return processes;
}

// Names of the game's programs among this test's descendants. The test is
// their subreaper, so a program whose parent ended is still counted here.
std::multiset<std::string> GameProgramsBelowUs() {
    std::map<pid_t, ProcessEntry> processes = AllProcesses();
    std::multiset<std::string> found;
    for (const auto& [pid, process] : processes) {
        pid_t ancestor = process.parent;
        while (ancestor > 1 && ancestor != getpid()) ancestor = processes.count(ancestor) ? processes[ancestor].parent : 0;
        if (ancestor != getpid()) continue;
        for (const char* program : GAME_PROGRAMS) {
            if (process.name == program) found.insert(program);
        }
    }
    return found;
}

// Each test in a network of its own, as the subreaper of what it starts.
class PlayScript : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        setenv("TERM", "xterm-256color", 1);
    }
    void TearDown() override {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    void ReapUntilNoGameProgramIsLeft() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
        while (!GameProgramsBelowUs().empty() && std::chrono::steady_clock::now() < deadline) {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    void ExpectNothingLeft() {
        ReapUntilNoGameProgramIsLeft();
        EXPECT_TRUE(GameProgramsBelowUs().empty());
        EXPECT_FALSE(SomethingListensOn(SERVER_PORT));
    }
};

class PlayInTmux : public PlayScript {
protected:
    void TearDown() override {
        terminal.reset();
        PlayScript::TearDown();
    }

    bool StartPlay(int columns, const std::string& options = "") {
        terminal = std::make_unique<TmuxTerminal>(
            "bell-play", columns, "bash " + PLAY_SCRIPT + " " + options + " " + BELL_BUILD_DIR + "; sleep 30");
        return terminal->Started();
    }
    // The whole pane with its history, as CP949.
    std::string Screen() { return ToCp949(terminal->Capture()); }
    // Waits until `text` shows after what the screen held at `from`.
    bool WaitForScreen(const std::string& text, size_t from = 0, int milliseconds = SCREEN_WAIT_MS) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string screen = Screen();
            if (screen.size() > from && screen.find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::unique_ptr<TmuxTerminal> terminal;
};

TEST_F(PlayInTmux, SeatsThePlayerAtATableOfThreeBotsAndCleansUpAfterCtrlD) {
    ASSERT_TRUE(StartPlay(100));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    EXPECT_EQ(Screen().find("터미널 폭이"), std::string::npos) << "100 columns are enough";
    std::multiset<std::string> running = GameProgramsBelowUs();
    EXPECT_EQ(running.count("bell_server"), 1u);
    EXPECT_EQ(running.count("bell_bot"), 3u);
    EXPECT_EQ(running.count("bell_client"), 1u);

    terminal->Type(u8"손님");
    ASSERT_TRUE(WaitForScreen("알림 : 1초 후 게임을 시작합니다")) << Screen();
    // The table stands in place at the top of the screen: only a snapshot
    // of the game just dealt names the player in its score block.
    ASSERT_TRUE(WaitForScreen("┌")) << Screen();
    EXPECT_TRUE(WaitForScreen("[손님 : ")) << "the score block names the player\n" << Screen();

    terminal->Type(u8"/종");
    EXPECT_TRUE(WaitForScreen("알림 : 손님님이 종을 쳤습니다")) << Screen();

    terminal->Press("C-d");
    ExpectNothingLeft();
}

// The warning would vanish under the client's screen at once: the script
// waits for a key before it goes on.
TEST_F(PlayInTmux, SaysSoWhenTheTerminalIsNarrowerThanTheTableAndGoesOnAfterAKey) {
    ASSERT_TRUE(StartPlay(60));
    ASSERT_TRUE(WaitForScreen("터미널 폭이 60칸입니다")) << Screen();
    ASSERT_TRUE(WaitForScreen("아무 키나 누르면 자리에 앉습니다")) << Screen();
    terminal->Press("Enter");
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    terminal->Press("C-d");
    ExpectNothingLeft();
}

TEST_F(PlayInTmux, OneBotTwoScriptedPlayersAndThePlayerMakeATable) {
    ASSERT_TRUE(StartPlay(100, "--bots 1"));
    ASSERT_TRUE(WaitForScreen("아무 키나 누르면 자리에 앉습니다")) << Screen();
    std::string screen = Screen();
    EXPECT_NE(screen.find("빈자리가 2개 있습니다"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string("같은 컴퓨터에서는 ") + BELL_BUILD_DIR + "/bell_client"), std::string::npos) << screen;
    EXPECT_EQ(GameProgramsBelowUs().count("bell_bot"), 1u);
    terminal->Press("Enter");
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();

    terminal->Type(u8"손님");
    RawClient friends[2];
    const char* names[] = {"하나", "두리"};
    for (int index = 0; index < 2; ++index) {
        ASSERT_TRUE(friends[index].Connect());
        ASSERT_TRUE(friends[index].Send(RawClient::Join(names[index])));
    }
    GameMessage message;
    for (RawClient& player : friends) EXPECT_TRUE(player.ReceiveType(MSG_NEW_GAME, message, SCREEN_WAIT_MS));
    EXPECT_TRUE(WaitForScreen("[손님 : ", 0, GAME_WAIT_MS)) << Screen();

    terminal->Press("C-d");
    ExpectNothingLeft();
}

TEST_F(PlayInTmux, JoinsAServerAlreadyListeningAndLeavesItRunningAfterCtrlC) {
    ChildProcess server;
    ASSERT_TRUE(server.Start({ProgramPath("bell_server")}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), SCREEN_WAIT_MS));
    ASSERT_TRUE(StartPlay(100, "--bots 3"));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    EXPECT_TRUE(WaitForScreen("포트 4040 의 서버를 그대로 씁니다")) << Screen();
    std::multiset<std::string> running = GameProgramsBelowUs();
    EXPECT_EQ(running.count("bell_server"), 1u) << "ours only";
    EXPECT_EQ(running.count("bell_bot"), 3u);

    terminal->Press("C-c");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
    while (GameProgramsBelowUs().size() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(GameProgramsBelowUs(), std::multiset<std::string>{"bell_server"});
    EXPECT_EQ(server.Wait(0), -1) << "the server that was there before still runs";
    EXPECT_TRUE(SomethingListensOn(SERVER_PORT));
}

// make host: the table without a local client, until it is told to stop.
class HostedTable : public PlayScript {
protected:
    // `refillSeconds`: how long a free seat waits for a person.
    bool StartHost(int bots, int refillSeconds = 1) {
        return host.Start({"/bin/bash", PLAY_SCRIPT, "--host", "--bots", std::to_string(bots), "--refill-after",
                           std::to_string(refillSeconds), BELL_BUILD_DIR}) &&
               host.WaitForOutput(ToUtf8("탁자를 열었습니다"), SCREEN_WAIT_MS);
    }
    // Waits, reading, for the message of `type`; with `count`, for one that
    // tells that many players.
    static bool Await(RawClient& player, int type, GameMessage& message, int count = -1) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GAME_WAIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!player.ReceiveType(type, message, GAME_WAIT_MS)) return false;
            if (count < 0 || message.playerCount == count) return true;
        }
        return false;
    }
    static bool Seated(const GameMessage& state, const char* name) {
        for (const PlayerSnapshot& seat : state.players) {
            if (std::string(seat.name) == name) return true;
        }
        return false;
    }
    void StopHost() {
        host.Signal(SIGTERM);
        EXPECT_NE(host.Wait(SCREEN_WAIT_MS), -1);
        ExpectNothingLeft();
    }

    ChildProcess host;
};

TEST_F(HostedTable, AComputerPlayerTakesTheSeatOfAPlayerWhoLeft) {
    ASSERT_TRUE(StartHost(2));
    RawClient leaving, staying;
    for (RawClient* player : {&leaving, &staying}) ASSERT_TRUE(player->Connect());
    ASSERT_TRUE(leaving.Send(RawClient::Join("떠남")));
    ASSERT_TRUE(staying.Send(RawClient::Join("남음")));
    GameMessage message;
    ASSERT_TRUE(Await(staying, MSG_NEW_GAME, message)) << ToCp949(host.Output());

    leaving.Close();
    ASSERT_TRUE(Await(staying, MSG_LEFT, message, 3));
    ASSERT_TRUE(Await(staying, MSG_ENTERED, message, 4)) << ToCp949(host.Output());
    EXPECT_STREQ(message.name, "다솜");
    EXPECT_TRUE(Await(staying, MSG_NEW_GAME, message)) << "the table plays on";
    EXPECT_TRUE(host.WaitForOutput(ToUtf8("다솜 님이 빈자리에 앉습니다"), SCREEN_WAIT_MS)) << ToCp949(host.Output());
    StopHost();
}

// A person who connected while the table was still short joins after the
// deal: the computer player that sat down last leaves, and the next deal
// seats the person.
TEST_F(HostedTable, AComputerPlayerGivesItsSeatBackToAPersonWaiting) {
    ASSERT_TRUE(StartHost(3));
    RawClient waiting, playing;
    ASSERT_TRUE(waiting.Connect());
    ASSERT_TRUE(playing.Connect());
    ASSERT_TRUE(playing.Send(RawClient::Join("손님")));
    GameMessage message;
    ASSERT_TRUE(Await(playing, MSG_NEW_GAME, message)) << ToCp949(host.Output());

    ASSERT_TRUE(waiting.Send(RawClient::Join("기다림")));
    ASSERT_TRUE(Await(waiting, MSG_ENTERED, message, 5));
    ASSERT_TRUE(Await(waiting, MSG_LEFT, message, 4)) << ToCp949(host.Output());
    EXPECT_STREQ(message.name, "다솜");
    ASSERT_TRUE(Await(waiting, MSG_NEW_GAME, message)) << "a computer player asks for the deal";
    ASSERT_TRUE(Await(waiting, MSG_STATE, message));
    EXPECT_TRUE(Seated(message, "기다림"));
    EXPECT_TRUE(Seated(message, "손님"));
    EXPECT_TRUE(host.WaitForOutput(ToUtf8("다솜 님이 사람에게 자리를 내줍니다"), SCREEN_WAIT_MS));
    StopHost();
}

// The server turns a connection away while a game runs: the computer player
// that sat down last leaves, and the person's next try is seated.
TEST_F(HostedTable, AComputerPlayerMakesRoomForAPersonTurnedAwayDuringAGame) {
    ASSERT_TRUE(StartHost(3, 60));
    RawClient playing, knocking;
    ASSERT_TRUE(playing.Connect());
    ASSERT_TRUE(playing.Send(RawClient::Join("손님")));
    GameMessage message;
    ASSERT_TRUE(Await(playing, MSG_NEW_GAME, message)) << ToCp949(host.Output());

    ASSERT_TRUE(knocking.Connect());
    ASSERT_TRUE(knocking.WaitClosed()) << "turned away during the game";
    ASSERT_TRUE(Await(playing, MSG_LEFT, message, 3)) << ToCp949(host.Output());
    EXPECT_STREQ(message.name, "다솜");
    knocking.Close();
    ASSERT_TRUE(knocking.Connect());
    ASSERT_TRUE(knocking.Send(RawClient::Join("두번째")));
    ASSERT_TRUE(Await(knocking, MSG_STATE, message)) << ToCp949(host.Output());
    EXPECT_TRUE(Seated(message, "두번째"));
    EXPECT_TRUE(Seated(message, "손님"));
    StopHost();
}

// Korean locales of their own: the script hands the computer players their
// names and shows its own lines in the locale's charset, and the game starts.
// The texts looked for are within EUC-KR, where CP949 writes them alike.
TEST_F(PlayScript, KoreanLocalesReachAGameWithTheirKoreanRight) {
    char folder[] = "/tmp/bell-locale.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string locales = folder;
    for (const char* charset : {"CP949", "EUC-KR"}) {
        std::string locale = std::string("ko_KR.") + charset;
        std::string made = RunCommand("localedef -i ko_KR -f " + std::string(charset) + " " + locales + "/" + locale +
                                      " 2>&1; echo $?");
        ASSERT_EQ(made.substr(made.find_last_of('\n', made.size() - 2) + 1), "0\n") << made;
        PtyTerminal terminal(100, 40, {"bash", PLAY_SCRIPT, BELL_BUILD_DIR},
                             {"LOCPATH=" + locales, "LC_ALL=" + locale, "LANG=" + locale});
        ASSERT_TRUE(terminal.Started());
        // The test's own literals are CP949, as the terminal's bytes must be.
        ASSERT_TRUE(terminal.WaitFor("이름을 입력하여 주세요 : ", SCREEN_WAIT_MS)) << charset << terminal.Output();
        EXPECT_NE(terminal.Output().find("알림 : 컴퓨터 플레이어 가온 나래 다솜 님이 앉습니다"), std::string::npos)
            << charset << terminal.Output();
        size_t typed = terminal.Output().size();
        terminal.Type("손님\r");
        EXPECT_TRUE(terminal.WaitFor("1초 후 게임을 시작합니다", GAME_WAIT_MS, typed)) << charset << terminal.Output();
        EXPECT_TRUE(terminal.WaitFor("가온", GAME_WAIT_MS, typed)) << charset << ": the computer player on the table";
        terminal.Type("\x04");
        ExpectNothingLeft();
    }
    RunCommand("rm -rf " + locales);
}

TEST_F(PlayInTmux, SitsDownAtATableElsewhereWithoutServerOrComputerPlayers) {
    ChildProcess server;
    ASSERT_TRUE(server.Start({ProgramPath("bell_server")}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), SCREEN_WAIT_MS));
    ASSERT_TRUE(StartPlay(100, "--address 127.0.0.1"));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    EXPECT_NE(Screen().find("127.0.0.1 의 탁자에 앉습니다"), std::string::npos) << Screen();
    EXPECT_EQ(GameProgramsBelowUs(), (std::multiset<std::string>{"bell_server", "bell_client"}));
    terminal->Type(u8"손님");
    EXPECT_TRUE(server.WaitForOutput(ToUtf8("플레이어 : 손님"), SCREEN_WAIT_MS)) << ToCp949(server.Output());
    terminal->Press("C-d");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
    while (GameProgramsBelowUs().size() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(GameProgramsBelowUs(), std::multiset<std::string>{"bell_server"});
}

}  // namespace
