// bell_play.exe under wine, with Linux players and servers beside it: a
// table it hosts reaches a game with its server's computer players and a
// Linux player; it tells friends the machine's addresses, as the Linux host
// does; in a terminal its client sits at the table; it joins a table at an
// address; a second game alone gets a table of its own; a program on the
// port that is not a game server is said so; a failure in a console of its
// own waits for a key before the window closes; and however it ends (Ctrl-C,
// SIGTERM, the client leaving, killed outright) its server ends with it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shared/game_notices.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/other_program.h"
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

// A network interface with an address friends could reach, beside loopback,
// for as long as it lives: a veth pair, since a user namespace may make one.
class ReachableAddress {
public:
    explicit ReachableAddress(const std::string& address) {
        added = std::system(("ip link add bell-friends type veth peer name bell-peer && ip addr add " + address +
                             "/24 dev bell-friends && ip link set bell-peer up && ip link set bell-friends up")
                                .c_str()) == 0;
    }
    ~ReachableAddress() { std::system("ip link del bell-friends 2>/dev/null"); }
    bool added;
};

// The addresses of the "bell_client ADDRESS[:PORT]" lines a host tells its
// friends, without the port.
std::set<std::string> FriendsAddresses(const std::string& output) {
    const std::string lead = "         bell_client ";
    std::set<std::string> addresses;
    for (size_t at = output.find(lead); at != std::string::npos; at = output.find(lead, at + 1)) {
        size_t start = at + lead.size();
        addresses.insert(output.substr(start, output.find_first_of(":\r\n", start) - start));
    }
    return addresses;
}

// The Windows host tells its friends the addresses the Linux host tells on
// the same machine; loopback is not among them.
TEST_F(LauncherUnderWine, TellsFriendsTheAddressesTheLinuxHostTells) {
    const std::string address = "10.77.0.5";
    ReachableAddress reachable(address);
    ASSERT_TRUE(reachable.added);
    ChildProcess linuxHost;
    ASSERT_TRUE(linuxHost.Start({ProgramPath("bell_play"), "--host", "--computer-players", "3", "--port", "4041"},
                                {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(linuxHost.WaitForOutput(ToUtf8(TABLE_OPEN), WAIT_MS)) << linuxHost.Output();
    ChildProcess windowsHost;
    HostTable(windowsHost);
    std::set<std::string> told = FriendsAddresses(windowsHost.Output());
    EXPECT_EQ(told, FriendsAddresses(linuxHost.Output())) << windowsHost.Output();
    EXPECT_EQ(told.count(address), 1u) << windowsHost.Output();
    EXPECT_EQ(windowsHost.Output().find("127.0.0.1"), std::string::npos) << windowsHost.Output();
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

// The shortcut "혼자 하기" twice: the second table opens on the next port with
// its own computer players, and both games play on.
TEST_F(LauncherUnderWine, TwoGamesAloneEachGetATableOfTheirOwn) {
    ChildProcess plays[2];
    const char* names[] = {"하나", "두리"};
    for (int index = 0; index < 2; ++index) {
        ASSERT_TRUE(plays[index].Start(WindowsProgram("bell_play")));
        ASSERT_TRUE(plays[index].WaitForOutput(NAME_PROMPT, WAIT_MS)) << plays[index].Output();
        ASSERT_TRUE(plays[index].WriteInput(std::string(names[index]) + "\n"));
    }
    EXPECT_NE(plays[1].Output().find("포트 4040 에는 이미 탁자가 있어 포트 4041 에 새 탁자를 엽니다"), std::string::npos)
        << plays[1].Output();
    // Read in turns, so that neither client stops on a full pipe.
    size_t goals[2];
    for (int index = 0; index < 2; ++index) goals[index] = plays[index].Occurrences(TURN_NOTICE_END) + 4;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * WAIT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        bool firstWentRound = plays[0].WaitForOccurrences(TURN_NOTICE_END, goals[0], 50);
        if (plays[1].WaitForOccurrences(TURN_NOTICE_END, goals[1], 50) && firstWentRound) break;
    }
    for (int index = 0; index < 2; ++index)
        EXPECT_GE(plays[index].Occurrences(TURN_NOTICE_END), goals[index]) << plays[index].Output();
    EXPECT_EQ(plays[0].Output().find("두리"), std::string::npos) << "the second person sat at the first table";
    for (ChildProcess& play : plays) {
        play.CloseInput();
        EXPECT_EQ(play.Wait(WAIT_MS), 0);
    }
    EXPECT_TRUE(PortFreed());
}

// The port asked for, or an address, holds a program that is not a game
// server: bell_play says so and ends, asking for no name.
TEST_F(LauncherUnderWine, AProgramOnThePortThatIsNotAGameServerIsSaidSo) {
    const struct {
        std::string greeting;
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {"", {"--port", "4040"}, "에러 : 포트 4040 의 프로그램은 게임 서버가 아닙니다."},
        {std::string(16 * 1024, 'x'), {"127.0.0.1"}, "에러 : 127.0.0.1 의 프로그램은 게임 서버가 아닙니다."},
    };
    for (const auto& tried : cases) {
        SCOPED_TRACE(tried.said);
        OtherProgram other(SERVER_PORT, tried.greeting);
        ASSERT_TRUE(other.Listening());
        ChildProcess play;
        ASSERT_TRUE(play.Start(WindowsProgram("bell_play", tried.arguments)));
        EXPECT_EQ(play.Wait(WAIT_MS), 1) << play.Output();
        EXPECT_NE(play.Output().find(tried.said), std::string::npos) << play.Output();
        EXPECT_EQ(play.Output().find(NAME_PROMPT), std::string::npos) << play.Output();
    }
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
