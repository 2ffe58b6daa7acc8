// bell_play, behind make play and make host, for real: in a terminal (tmux, or
// a pseudo-terminal of its own for a CP949 locale) the table comes up after
// the countdown, seats left for people are announced, a typed "/종" is
// answered; a hosted table is the server's own, with its computer players and
// seats kept for a player who drops; a second game alone on the machine gets
// a table of its own; a program on the port that is not a game server is
// told apart and said so; and however bell_play ends (the client leaves,
// Ctrl-C, SIGTERM, a closed terminal, SIGKILL) no program of the game it
// started is left running and nothing listens on port 4040.
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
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

#include "shared/game_notices.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/other_program.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/tmux_terminal.h"

namespace {

const int SCREEN_WAIT_MS = 30000;
// A game's start waits for the computer players' human pace.
const int GAME_WAIT_MS = 60000;
const std::string PLAY_PROGRAM = std::string(BELL_BUILD_DIR) + "/bell_play";
const int TABLE_OF_FOUR = 4;
const std::string GAME_STOPPED = "게임이 중지되었습니다";
const std::string NAME_PROMPT = "이름을 입력하여 주세요 : ";
// Bytes of a program that is not a game server.
const std::string NOT_A_RECORD = std::string(16 * 1024, 'x');
const char* const GAME_PROGRAMS[] = {"bell_play", "bell_server", "bell_client", "bell_bot"};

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

    // Waits, reaping, until at most `programs` are left below us.
    void ReapUntilOnly(const std::multiset<std::string>& programs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
        while (GameProgramsBelowUs() != programs && std::chrono::steady_clock::now() < deadline) {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    void ExpectNothingLeft() {
        ReapUntilOnly({});
        EXPECT_TRUE(GameProgramsBelowUs().empty());
        EXPECT_FALSE(SomethingListensOn(SERVER_PORT));
    }
    void StartServerOfOurOwn(ChildProcess& server) {
        ASSERT_TRUE(server.Start({ProgramPath("bell_server")}));
        ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), SCREEN_WAIT_MS));
    }
};

class PlayInTmux : public PlayScript {
protected:
    void TearDown() override {
        terminal.reset();
        PlayScript::TearDown();
    }

    bool StartIn(int columns, const std::string& command) {
        terminal.reset();
        terminal = std::make_unique<TmuxTerminal>("bell-play", columns, command + "; sleep 30");
        return terminal->Started();
    }
    bool StartPlay(int columns, const std::string& options = "") { return StartIn(columns, PLAY_PROGRAM + " " + options); }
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

// The server seats the computer players itself: no bell_bot runs.
TEST_F(PlayInTmux, SeatsThePlayerAtATableOfThreeComputerPlayersAndCleansUpAfterCtrlD) {
    ASSERT_TRUE(StartPlay(100));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    EXPECT_EQ(Screen().find("터미널 폭이"), std::string::npos) << "100 columns are enough";
    EXPECT_EQ(Screen().find("빈자리가"), std::string::npos) << "no seat is left for anybody else";
    EXPECT_EQ(GameProgramsBelowUs(), (std::multiset<std::string>{"bell_play", "bell_server", "bell_client"}));

    terminal->Type(u8"손님");
    // On the laid-out table the countdown counts in the news row.
    ASSERT_TRUE(WaitForScreen("1초 후 게임을 시작합니다", 0, GAME_WAIT_MS)) << Screen();
    // The table stands in place at the top of the screen: only a snapshot
    // of the game just dealt names the player in its score block.
    ASSERT_TRUE(WaitForScreen("┌")) << Screen();
    EXPECT_TRUE(WaitForScreen("[손님 : ")) << "the score block names the player\n" << Screen();

    terminal->Type(u8"/종");
    EXPECT_TRUE(WaitForScreen("알림 : 손님님이 종을 쳤습니다")) << Screen();

    terminal->Press("C-d");
    ExpectNothingLeft();
}

// The warning would vanish under the client's screen at once: bell_play
// waits for a key before it goes on.
TEST_F(PlayInTmux, SaysSoWhenTheTerminalIsNarrowerThanTheTableAndGoesOnAfterAKey) {
    ASSERT_TRUE(StartPlay(60));
    ASSERT_TRUE(WaitForScreen("터미널 폭이 60칸입니다")) << Screen();
    ASSERT_TRUE(WaitForScreen("Enter 키를 누르면 자리에 앉습니다")) << Screen();
    terminal->Press("Enter");
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    terminal->Press("C-d");
    ExpectNothingLeft();
}

TEST_F(PlayInTmux, OneComputerPlayerTwoScriptedPlayersAndThePlayerMakeATable) {
    ASSERT_TRUE(StartPlay(100, "--computer-players 1"));
    ASSERT_TRUE(WaitForScreen("Enter 키를 누르면 자리에 앉습니다")) << Screen();
    std::string screen = Screen();
    EXPECT_NE(screen.find("빈자리가 2개 있습니다"), std::string::npos) << screen;
    // A long build folder breaks the line at 80 columns, before the path or
    // inside it, with the continuation indented: only the words count.
    auto words = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
        return text;
    };
    EXPECT_NE(words(screen).find(words(std::string("같은 컴퓨터에서는 ") + BELL_BUILD_DIR + "/bell_client")),
              std::string::npos)
        << screen;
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
    for (RawClient& player : friends) EXPECT_TRUE(player.ReceiveType(MSG_NEW_GAME, message, GAME_WAIT_MS));
    EXPECT_TRUE(WaitForScreen("[손님 : ", 0, GAME_WAIT_MS)) << Screen();

    terminal->Press("C-d");
    ExpectNothingLeft();
}

// At a server that was there before on the port asked for, the computer
// players asked for are bell_bot programs of ours, ended with us; the server
// is left as it was.
TEST_F(PlayInTmux, JoinsAServerAlreadyListeningAndLeavesItRunningAfterCtrlC) {
    ChildProcess server;
    StartServerOfOurOwn(server);
    ASSERT_TRUE(StartPlay(100, "--port 4040 --computer-players 3"));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    EXPECT_TRUE(WaitForScreen("포트 4040 의 서버를 그대로 씁니다")) << Screen();
    std::multiset<std::string> running = GameProgramsBelowUs();
    EXPECT_EQ(running.count("bell_server"), 1u) << "ours only";
    EXPECT_EQ(running.count("bell_bot"), 3u);

    terminal->Press("C-c");
    ReapUntilOnly({"bell_server"});
    EXPECT_EQ(GameProgramsBelowUs(), std::multiset<std::string>{"bell_server"});
    EXPECT_EQ(server.Wait(0), -1) << "the server that was there before still runs";
    EXPECT_TRUE(SomethingListensOn(SERVER_PORT));
}

TEST_F(PlayInTmux, SitsDownAtATableElsewhereWithoutServerOrComputerPlayers) {
    ChildProcess server;
    StartServerOfOurOwn(server);
    ASSERT_TRUE(StartPlay(100, "127.0.0.1"));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    EXPECT_NE(Screen().find("127.0.0.1 의 탁자에 앉습니다"), std::string::npos) << Screen();
    EXPECT_EQ(GameProgramsBelowUs(), (std::multiset<std::string>{"bell_play", "bell_server", "bell_client"}));
    terminal->Type(u8"손님");
    EXPECT_TRUE(server.WaitForOutput(ToUtf8("플레이어 : 손님"), SCREEN_WAIT_MS)) << ToCp949(server.Output());
    terminal->Press("C-d");
    ReapUntilOnly({"bell_server"});
    EXPECT_EQ(GameProgramsBelowUs(), std::multiset<std::string>{"bell_server"});
}

// A closed terminal window hangs up on bell_play and the client alike.
TEST_F(PlayInTmux, AClosedTerminalEndsEverythingItStarted) {
    ASSERT_TRUE(StartPlay(100));
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    terminal.reset();
    ExpectNothingLeft();
}

// The first thing make play and make host show is the launcher, not the
// build's progress; Ctrl-C is how they end, and make says nothing of it.
TEST_F(PlayInTmux, MakeHostAndMakePlayShowTheLauncherFirstAndEndQuietlyOnCtrlC) {
    for (const char* target : {"host", "play"}) {
        // The make of ctest's own run is not this one's parent.
        ASSERT_TRUE(StartIn(100, std::string("trap \"echo interrupted\" INT; env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C ") +
                                     BELL_SOURCE_DIR + " " + target + " BOTS=3 BUILD_DIR=" + BELL_BUILD_DIR +
                                     " SANITIZE=" + BELL_SANITIZE + "; echo make ended"));
        ASSERT_TRUE(WaitForScreen(std::string(target) == "host" ? "탁자를 열었습니다" : "이름을 입력하여 주세요 : ", 0,
                                  GAME_WAIT_MS))
            << Screen();
        for (const char* progress : {"Built target", "%]", "Scanning", "Consolidate"})
            EXPECT_EQ(Screen().find(progress), std::string::npos) << target << Screen();
        terminal->Press("C-c");
        ASSERT_TRUE(WaitForScreen("make ended")) << Screen();
        EXPECT_EQ(Screen().find("make: ***"), std::string::npos) << target << Screen();
        ExpectNothingLeft();
    }
}

// A build that fails behind make play shows what went wrong, the log it kept
// quiet, and fails.
TEST(QuietBuild, AFailedBuildShowsItsLogAndFails) {
    char folder[] = "/tmp/bell-quiet-build.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ChildProcess build;
    ASSERT_TRUE(build.Start({"/bin/bash", std::string(BELL_SOURCE_DIR) + "/scripts/build_quietly.sh", folder, "1", "bell_play"},
                            {"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(build.Wait(SCREEN_WAIT_MS), 1);
    std::ifstream logFile(std::string(folder) + "/build.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(log.empty());
    EXPECT_NE(build.Output().find(log), std::string::npos) << build.Output();
    EXPECT_NE(build.Output().find(ToUtf8("빌드에 실패하였습니다")), std::string::npos) << build.Output();
    std::system((std::string("rm -rf ") + folder).c_str());
}

// make host: the table without a local client, until it is told to stop.
class HostedTable : public PlayScript {
protected:
    static bool StartHost(ChildProcess& host, int computerPlayers, const std::string& level = "match") {
        return host.Start({PLAY_PROGRAM, "--host", "--computer-players", std::to_string(computerPlayers), "--level", level}) &&
               host.WaitForOutput(ToUtf8("탁자를 열었습니다"), SCREEN_WAIT_MS);
    }
    // Waits, reading, for the message of `type`.
    static bool Await(RawClient& player, int type, GameMessage& message) {
        return player.ReceiveType(type, message, GAME_WAIT_MS);
    }
};

// The server's own rules keep the table: its computer players fill the
// seats, and a player who drops during a game keeps the seat, so the others
// play on without a stop.
TEST_F(HostedTable, ItsComputerPlayersMakeTheTableAndADroppedSeatPlaysOn) {
    ChildProcess host;
    ASSERT_TRUE(StartHost(host, 2));
    EXPECT_NE(host.Output().find(ToUtf8("빈자리가 2개 있습니다")), std::string::npos) << ToCp949(host.Output());
    RawClient leaving, staying;
    for (RawClient* player : {&leaving, &staying}) ASSERT_TRUE(player->Connect());
    ASSERT_TRUE(leaving.Send(RawClient::Join("떠남")));
    ASSERT_TRUE(staying.Send(RawClient::Join("남음")));
    GameMessage message;
    ASSERT_TRUE(Await(staying, MSG_NEW_GAME, message)) << ToCp949(host.Output());
    EXPECT_EQ(GameProgramsBelowUs(), (std::multiset<std::string>{"bell_play", "bell_server"}));

    leaving.Close();
    // Flips go on after the drop, for the away seat too: two rounds of
    // snapshots come by and no notice says the game stopped.
    int snapshots = 0;
    while (snapshots < 2 * TABLE_OF_FOUR && staying.Receive(message, GAME_WAIT_MS)) {
        if (message.type == MSG_STATE) ++snapshots;
        if (message.type == MSG_NOTICE) {
            EXPECT_EQ(std::string(message.text).find(GAME_STOPPED), std::string::npos);
        }
    }
    EXPECT_EQ(snapshots, 2 * TABLE_OF_FOUR) << "the game goes on after a drop";
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(SCREEN_WAIT_MS), 0);
    ExpectNothingLeft();
}

std::string NoticeOf(const GameMessage& message) {
    return message.type == MSG_NOTICE ? std::string(message.text, FieldLength(message.text, TEXT_SIZE)) : "";
}

// The one person at the table plays every card it holds and never rings, so
// it is out: the table hears that the computer players finish among
// themselves, and they do, to the game's winner and the next deal, which
// deals the person in again.
TEST_F(HostedTable, ComputerPlayersFinishTheGameOnceThePersonIsOut) {
    ChildProcess host;
    ASSERT_TRUE(StartHost(host, 3, "hard"));
    RawClient person;
    ASSERT_TRUE(person.Connect());
    ASSERT_TRUE(person.Send(RawClient::Join("하나")));
    GameMessage message;
    ASSERT_TRUE(Await(person, MSG_NEW_GAME, message)) << ToCp949(host.Output());
    const std::string ownTurn = "하나 님의 차례입니다";
    const std::string out = "하나님이 모든 카드를 소모하여 패배하였습니다";
    while (person.Receive(message, GAME_WAIT_MS) && NoticeOf(message) != out) {
        if (NoticeOf(message) == ownTurn) {
            ASSERT_TRUE(person.Send(RawClient::Turn("하나")));
        }
    }
    ASSERT_EQ(NoticeOf(message), out) << "the person never went out";
    ASSERT_TRUE(person.Receive(message, GAME_WAIT_MS));
    EXPECT_EQ(NoticeOf(message), "카드를 가진 사람이 없어 컴퓨터 플레이어끼리 빨리 끝냅니다");

    bool won = false;
    while (!won && person.Receive(message, GAME_WAIT_MS)) {
        won = NoticeOf(message).find("님이 이 게임에서 승리하였습니다") != std::string::npos;
    }
    EXPECT_TRUE(won) << "the computer players' game never ended";
    ASSERT_TRUE(Await(person, MSG_NEW_GAME, message));
    ASSERT_TRUE(Await(person, MSG_STATE, message));
    for (const PlayerSnapshot& seat : message.players) EXPECT_EQ(seat.handCount, 14) << "everybody dealt in again";
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(SCREEN_WAIT_MS), 0);
    ExpectNothingLeft();
}

// However bell_play ends, what it started ends with it: asked to, or killed
// outright (the window's process gone at once).
TEST_F(HostedTable, EndsEverythingItStartedWhenAskedOrKilled) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        ChildProcess host;
        ASSERT_TRUE(StartHost(host, 3)) << signal << ToCp949(host.Output());
        EXPECT_TRUE(SomethingListensOn(SERVER_PORT));
        host.Signal(signal);
        EXPECT_EQ(host.Wait(SCREEN_WAIT_MS), signal == SIGKILL ? 128 + SIGKILL : 0) << signal;
        ExpectNothingLeft();
    }
}

TEST_F(HostedTable, RefusesATableWhenThePortIsTaken) {
    ChildProcess server;
    StartServerOfOurOwn(server);
    ChildProcess host;
    ASSERT_TRUE(host.Start({PLAY_PROGRAM, "--host"}));
    EXPECT_EQ(host.Wait(SCREEN_WAIT_MS), 1);
    EXPECT_NE(host.Output().find(ToUtf8("포트 4040 에는 이미 탁자가 열려 있습니다")), std::string::npos)
        << ToCp949(host.Output());
    EXPECT_NE(host.Output().find("--port"), std::string::npos) << "what to do instead";
    EXPECT_EQ(GameProgramsBelowUs(), std::multiset<std::string>{"bell_server"});
}

// A second table beside one on the usual port: bell_play opens it on the
// port it is given, tells friends the address with that port, and its
// computer players sit there, so one person starts a game at it.
TEST_F(HostedTable, OpensASecondTableOnAPortOfItsChoice) {
    ChildProcess usual;
    StartServerOfOurOwn(usual);
    ChildProcess host;
    ASSERT_TRUE(host.Start({PLAY_PROGRAM, "--host", "--port", "4041", "--computer-players", "3"}));
    ASSERT_TRUE(host.WaitForOutput(ToUtf8("탁자를 열었습니다 (포트 4041)"), SCREEN_WAIT_MS)) << ToCp949(host.Output());
    EXPECT_NE(host.Output().find("bell_client 127.0.0.1:4041"), std::string::npos) << ToCp949(host.Output());
    RawClient person;
    ASSERT_TRUE(person.Connect(4041));
    ASSERT_TRUE(person.Send(RawClient::Join("손님")));
    GameMessage dealt;
    EXPECT_TRUE(Await(person, MSG_NEW_GAME, dealt)) << ToCp949(host.Output());
    EXPECT_EQ(ToCp949(usual.Output()).find("인원"), std::string::npos) << "nobody sat at the usual table";
    host.Signal(SIGTERM);
    EXPECT_EQ(host.Wait(SCREEN_WAIT_MS), 0);
    ReapUntilOnly({"bell_server"});
    EXPECT_FALSE(SomethingListensOn(4041));
}

// bell_play on pipes, seated under `name`.
void SitDown(ChildProcess& play, const std::vector<std::string>& arguments, const std::string& name) {
    std::vector<std::string> argv = {PLAY_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(play.Start(argv));
    ASSERT_TRUE(play.WaitForOutput(ToUtf8(NAME_PROMPT), SCREEN_WAIT_MS)) << play.Output();
    ASSERT_TRUE(play.WriteInput(ToUtf8(name) + "\n"));
}

// Two people each start a game alone: the second table opens on the next
// port with computer players of its own, and both games play on, neither
// person seated at the other's table.
TEST_F(PlayScript, TwoGamesAloneOnOneMachineEachGetATableOfTheirOwn) {
    ChildProcess first, second;
    SitDown(first, {}, "하나");
    SitDown(second, {}, "두리");
    EXPECT_NE(second.Output().find(ToUtf8("포트 4040 에는 이미 탁자가 있어 포트 4041 에 새 탁자를 엽니다")),
              std::string::npos)
        << second.Output();
    EXPECT_NE(second.Output().find(ToUtf8("컴퓨터 플레이어 3명이 앉습니다")), std::string::npos) << second.Output();
    // The two are read in turns, so that neither client stops on a full pipe.
    const std::string turn = ToUtf8(TURN_NOTICE_END);
    size_t firstGoal = first.Occurrences(turn) + TABLE_OF_FOUR;
    size_t secondGoal = second.Occurrences(turn) + TABLE_OF_FOUR;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * GAME_WAIT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        bool firstWentRound = first.WaitForOccurrences(turn, firstGoal, 50);
        if (second.WaitForOccurrences(turn, secondGoal, 50) && firstWentRound) break;
    }
    EXPECT_GE(first.Occurrences(turn), firstGoal) << first.Output();
    EXPECT_GE(second.Occurrences(turn), secondGoal) << second.Output();
    EXPECT_EQ(first.Output().find(ToUtf8("두리")), std::string::npos) << "the second person sat at the first table";
    EXPECT_EQ(second.Output().find(ToUtf8("하나")), std::string::npos) << "the first person sat at the second table";
    for (ChildProcess* play : {&first, &second}) {
        play->CloseInput();
        EXPECT_EQ(play->Wait(SCREEN_WAIT_MS), 0);
    }
    ExpectNothingLeft();
    EXPECT_FALSE(SomethingListensOn(SERVER_PORT + 1));
}

// Whatever way bell_play was to sit down at the program on the port (the
// port asked for, an address, a table to host there), it says within a few
// seconds that the program is not a game server and ends, asking for no name.
TEST_F(PlayScript, AProgramOnThePortThatIsNotAGameServerIsSaidSoAndEndsIt) {
    const struct {
        const char* program;
        std::string greeting;
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {"silent, the port asked for", "", {"--port", "4040"},
         "에러 : 포트 4040 의 프로그램은 게임 서버가 아닙니다."},
        {"spewing, at an address", NOT_A_RECORD, {"127.0.0.1"},
         "에러 : 127.0.0.1 의 프로그램은 게임 서버가 아닙니다."},
        {"spewing, hosted there", NOT_A_RECORD, {"--host"}, "에러 : 포트 4040 의 프로그램은 게임 서버가 아닙니다."},
        {"silent, hosted there", "", {"--host", "--computer-players", "2"},
         "에러 : 포트 4040 의 프로그램은 게임 서버가 아닙니다."},
    };
    for (const auto& tried : cases) {
        SCOPED_TRACE(tried.program);
        OtherProgram other(SERVER_PORT, tried.greeting);
        ASSERT_TRUE(other.Listening());
        ChildProcess play;
        std::vector<std::string> argv = {PLAY_PROGRAM};
        argv.insert(argv.end(), tried.arguments.begin(), tried.arguments.end());
        ASSERT_TRUE(play.Start(argv));
        EXPECT_EQ(play.Wait(GAME_WAIT_MS), 1) << play.Output();
        const std::string& output = play.Output();
        EXPECT_NE(output.find(ToUtf8(tried.said)), std::string::npos) << output;
        const char* what = tried.greeting.empty() ? "초 동안 아무 답도 하지 않았습니다" : "게임 서버가 보내지 않는 바이트를 보냈습니다";
        EXPECT_NE(output.find(ToUtf8(what)), std::string::npos) << output;
        EXPECT_EQ(output.find(ToUtf8(NAME_PROMPT)), std::string::npos) << output;
        EXPECT_TRUE(GameProgramsBelowUs().empty());
    }
}

// A game alone needs no particular port: past a program on the usual one it
// opens its table on the next, with its computer players.
TEST_F(PlayScript, AGameAloneGoesPastAProgramThatIsNotAGameServer) {
    OtherProgram other(SERVER_PORT, NOT_A_RECORD);
    ASSERT_TRUE(other.Listening());
    ChildProcess play;
    SitDown(play, {}, "손님");
    EXPECT_NE(play.Output().find(ToUtf8("포트 4040 은(는) 다른 프로그램이 쓰고 있어 포트 4041 에 탁자를 엽니다")),
              std::string::npos)
        << play.Output();
    EXPECT_TRUE(play.WaitForOutput(ToUtf8(std::string("손님") + TURN_NOTICE_END), GAME_WAIT_MS)) << play.Output();
    play.CloseInput();
    EXPECT_EQ(play.Wait(SCREEN_WAIT_MS), 0);
    ReapUntilOnly({});
    EXPECT_FALSE(SomethingListensOn(SERVER_PORT + 1));
}

TEST_F(PlayScript, RefusesACommandLineItCannotRunWith) {
    const std::vector<std::vector<std::string>> refused = {
        {"--computer-players", "4"}, {"--computer-players"}, {"--level", "expert"}, {"--speed", "3"},
        {"10.0.0.1:0"},              {"--host", "10.0.0.1"}, {"10.0.0.1", "10.0.0.2"}, {"--host", "--join"},
        {"--port", "4041", "10.0.0.1"}, {"--port", "65536"}, {"::1"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        ChildProcess play;
        std::vector<std::string> argv = {PLAY_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(play.Start(argv));
        EXPECT_EQ(play.Wait(SCREEN_WAIT_MS), 2) << arguments[0];
        EXPECT_NE(play.Output().find(ToUtf8("사용법 : bell_play")), std::string::npos) << play.Output();
        EXPECT_TRUE(GameProgramsBelowUs().empty());
    }
}

// A name is looked up before anything starts, and one without an address ends it.
TEST_F(PlayScript, ATableNameThatIsNotFoundStartsNothing) {
    ChildProcess play;
    ASSERT_TRUE(play.Start({PLAY_PROGRAM, "no-such-table.invalid"}));
    EXPECT_EQ(play.Wait(SCREEN_WAIT_MS), 1);
    EXPECT_NE(play.Output().find(ToUtf8("이 이름의 IPv4 주소를 찾지 못했습니다")), std::string::npos) << play.Output();
    EXPECT_TRUE(GameProgramsBelowUs().empty());
}

// The join shortcut's way: the address is asked for until one that can be
// found is typed, each time with the reason.
TEST_F(PlayScript, JoinAsksForTheAddressAndSitsDownThere) {
    ChildProcess server;
    StartServerOfOurOwn(server);
    ChildProcess play;
    ASSERT_TRUE(play.Start({PLAY_PROGRAM, "--join"}));
    const std::string question = ToUtf8("친구의 탁자 주소를 입력하세요");
    ASSERT_TRUE(play.WaitForOutput(question, SCREEN_WAIT_MS)) << play.Output();
    const struct {
        const char* typed;
        const char* reason;
    } refused[] = {
        {"somewhere.invalid", "이 이름의 IPv4 주소를 찾지 못했습니다"},
        {"", "주소가 비어 있습니다"},
        {"300.1.1.1", "주소는 192.168.0.10 같은 IPv4 주소입니다"},
    };
    for (const auto& line : refused) {
        SCOPED_TRACE(line.typed);
        size_t before = play.Output().size();
        ASSERT_TRUE(play.WriteInput(std::string(line.typed) + "\n"));
        const std::string answer = ToUtf8("에러 : ") + ToUtf8(line.reason);
        ASSERT_TRUE(play.WaitForOutput(answer, SCREEN_WAIT_MS)) << play.Output();
        auto askedAgain = [&] { return play.Output().find(question, before) != std::string::npos; };
        for (int waited = 0; !askedAgain() && waited < SCREEN_WAIT_MS; waited += 100) play.WaitForOutput("\x01", 100);
        ASSERT_TRUE(askedAgain()) << play.Output();
    }
    ASSERT_TRUE(play.WriteInput("127.0.0.1\n"));
    ASSERT_TRUE(play.WaitForOutput(ToUtf8("이름을 입력하여 주세요 : "), SCREEN_WAIT_MS)) << play.Output();
    EXPECT_NE(play.Output().find(ToUtf8("127.0.0.1 의 탁자에 앉습니다")), std::string::npos);
    ASSERT_TRUE(play.WriteInput(ToUtf8("손님") + "\n"));
    EXPECT_TRUE(server.WaitForOutput(ToUtf8("플레이어 : 손님"), SCREEN_WAIT_MS)) << ToCp949(server.Output());
    play.CloseInput();
    EXPECT_EQ(play.Wait(SCREEN_WAIT_MS), 0);
    ReapUntilOnly({"bell_server"});
    EXPECT_EQ(GameProgramsBelowUs(), std::multiset<std::string>{"bell_server"});
}

// Korean locales of their own: bell_play shows its own lines in the locale's
// charset, and the game starts with the player's Korean name.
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
        PtyTerminal terminal(100, 40, {PLAY_PROGRAM}, {"LOCPATH=" + locales, "LC_ALL=" + locale, "LANG=" + locale});
        ASSERT_TRUE(terminal.Started());
        // The test's own literals are CP949, as the terminal's bytes must be.
        ASSERT_TRUE(terminal.WaitFor("이름을 입력하여 주세요 : ", SCREEN_WAIT_MS)) << charset << terminal.Output();
        EXPECT_NE(terminal.Output().find("알림 : 컴퓨터 플레이어 3명이 앉습니다"), std::string::npos)
            << charset << terminal.Output();
        size_t typed = terminal.Output().size();
        terminal.Type("손님\r");
        EXPECT_TRUE(terminal.WaitFor("1초 후 게임을 시작합니다", GAME_WAIT_MS, typed)) << charset << terminal.Output();
        EXPECT_TRUE(terminal.WaitFor("손님 : ", GAME_WAIT_MS, typed)) << charset << ": the player on the table";
        terminal.Type("\x04");
        ExpectNothingLeft();
    }
    RunCommand("rm -rf " + locales);
}

}  // namespace
