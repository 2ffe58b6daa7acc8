// bell_play.exe under wine, with Linux players and servers beside it: a
// table it hosts reaches a game with its server's computer players and a
// Linux player; in a terminal its client sits at the table; it joins a table
// at an address; a failure in a console of its own waits for a key before
// the window closes; and however it ends (Ctrl-C, SIGTERM, the client leaving,
// killed outright) its server ends with it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/tmux_terminal.h"
#include "tests/windows/wine_session.h"

namespace {

constexpr int WAIT_MS = 60000;  // wine and a computer player's human pace
const std::string TABLE_OPEN = "탁자를 열었습니다";
const std::string NAME_PROMPT = "이름을 입력하여 주세요 : ";
const std::string READY_LINE = "알림 : 클라이언트의 접속을 기다리는 중입니다.";

class LauncherUnderWine : public WineTest {
protected:
    // A hosted table of three computer players; a Windows program writes
    // CP949 to a pipe.
    void HostTable(ChildProcess& play) {
        ASSERT_TRUE(play.Start(WindowsProgram("bell_play", {"--host", "--computer-players", "3"})));
        ASSERT_TRUE(play.WaitForOutput(TABLE_OPEN, WAIT_MS)) << play.Output();
        ASSERT_TRUE(SomethingListensOn(SERVER_PORT));
    }
    static bool PortFreed() {
        for (int waited = 0; waited < WAIT_MS; waited += 100) {
            if (!SomethingListensOn(SERVER_PORT)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(LauncherUnderWine, HostsATableThatReachesAGameWithItsComputerPlayers) {
    ChildProcess play;
    HostTable(play);
    EXPECT_NE(play.Output().find("빈자리가 1개 있습니다"), std::string::npos) << play.Output();
    RawClient person;
    ASSERT_TRUE(person.Connect());
    ASSERT_TRUE(person.Send(RawClient::Join("손님")));
    GameMessage message;
    ASSERT_TRUE(person.ReceiveType(MSG_NEW_GAME, message, WAIT_MS));
    ASSERT_TRUE(person.ReceiveType(MSG_STATE, message, WAIT_MS));
    int seated = 0;
    for (const PlayerSnapshot& seat : message.players) seated += seat.name[0] != '\0';
    EXPECT_EQ(seated, 4);
}

// Ctrl-C (wine hands it to the console program as the console's Ctrl-C),
// SIGTERM, and killed outright: the job object ends the server with it.
TEST_F(LauncherUnderWine, EndsItsServerHoweverItEnds) {
    for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
        ChildProcess play;
        HostTable(play);
        play.Signal(signal);
        EXPECT_NE(play.Wait(WAIT_MS), -1) << signal;
        EXPECT_TRUE(PortFreed()) << signal;
    }
}

TEST_F(LauncherUnderWine, JoinsATableAtAnAddressAndLeavesItRunning) {
    ChildProcess server;
    ASSERT_TRUE(server.Start({ProgramPath("bell_server")}, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8(READY_LINE), WAIT_MS));
    ChildProcess play;
    ASSERT_TRUE(play.Start(WindowsProgram("bell_play", {"127.0.0.1"})));
    ASSERT_TRUE(play.WaitForOutput(NAME_PROMPT, WAIT_MS)) << play.Output();
    ASSERT_TRUE(play.WriteInput("손님\n"));
    EXPECT_TRUE(server.WaitForOutput(ToUtf8("플레이어 : 손님"), WAIT_MS)) << ToCp949(server.Output());
    play.CloseInput();
    EXPECT_EQ(play.Wait(WAIT_MS), 0);
    EXPECT_EQ(server.Wait(0), -1) << "a server it did not start stays";
}

// One step to the table in wine's console: the client sits down and the
// game is dealt; when the client leaves, the table's server goes too.
TEST_F(LauncherUnderWine, ItsClientSitsAtTheTableInTheSameConsole) {
    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    TmuxTerminal terminal("bell-play-wine", 100, WindowsCommand("bell_play") + "; sleep 30", 40);
    ASSERT_TRUE(terminal.Started());
    // A terminal's capture drops the prompt's trailing blank.
    ASSERT_TRUE(terminal.WaitFor(ToUtf8("이름을 입력하여 주세요"), WAIT_MS)) << terminal.Capture();
    terminal.Type(ToUtf8("손님"));
    EXPECT_TRUE(terminal.WaitFor(ToUtf8("[손님 : "), WAIT_MS)) << terminal.Capture();
    terminal.Press("C-c");
    EXPECT_TRUE(PortFreed()) << terminal.Capture();
}

// A console of its own (a shortcut's) closes as bell_play ends: a failure
// stays on the screen until a key. A console it shares with cmd.exe goes on
// showing the failure by itself.
TEST_F(LauncherUnderWine, AFailureInAConsoleOfItsOwnWaitsForAKey) {
    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::string keyHint = ToUtf8("아무 키나 누르면 창을 닫습니다");
    const std::string noTable = " 127.0.0.1:4999; echo bell_play ended; sleep 30";
    TmuxTerminal own("bell-play-wine-failure", 100, WindowsCommand("bell_play") + noTable, 40);
    ASSERT_TRUE(own.Started());
    ASSERT_TRUE(own.WaitFor(keyHint, WAIT_MS)) << own.Capture();
    EXPECT_NE(own.Capture().find(ToUtf8("서버에 접속하지 못했습니다")), std::string::npos) << own.Capture();
    EXPECT_EQ(own.Capture().find("bell_play ended"), std::string::npos) << own.Capture();
    own.TypeKeys("x");
    EXPECT_TRUE(own.WaitFor("bell_play ended", WAIT_MS)) << own.Capture();

    TmuxTerminal shared("bell-play-wine-shared", 100, WindowsCommandFromCmd("bell_play") + noTable, 40);
    ASSERT_TRUE(shared.Started());
    ASSERT_TRUE(shared.WaitFor("bell_play ended", WAIT_MS)) << shared.Capture();
    EXPECT_NE(shared.Capture().find(ToUtf8("서버에 접속하지 못했습니다")), std::string::npos) << shared.Capture();
    EXPECT_EQ(shared.Capture().find(keyHint), std::string::npos) << shared.Capture();
}

}  // namespace
