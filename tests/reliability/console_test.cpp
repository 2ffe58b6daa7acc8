// An operator's console that nobody reads: a pipe left unread, a terminal
// stopped with Ctrl-S. The table plays on; lines are dropped instead, and once
// the console drains one line says how many.
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/reliability/real_server_test.h"

extern char** environ;

namespace {

// Far more console output than a pipe, a terminal and the server's own
// buffer hold together.
const int GAMES = 150;
const char* const DROPPED_LINE = "알림 : 콘솔이 밀려 쓰지 못한 줄 : ";

::testing::AssertionResult PlayGames(TablePlayers& table) {
    for (int game = 0; game < GAMES; ++game) {
        if (!table.PlayWholeGame()) return ::testing::AssertionFailure() << "game " << game << " did not end";
    }
    return ::testing::AssertionSuccess();
}

class ConsoleTest : public RealServerTest {};

TEST_F(ConsoleTest, APipeNobodyReadsCostsLinesNotGames) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    // From here nothing reads the server's console until the games are over.
    EXPECT_TRUE(PlayGames(table));
    EXPECT_TRUE(server.WaitForCount(DROPPED_LINE, 1, 20000)) << "no line told of the dropped ones";
}

// The server on a terminal of its own whose output is stopped, as Ctrl-S does.
class StoppedTerminal {
public:
    bool Start() {
        if (openpty(&master, &follower, nullptr, nullptr, nullptr) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, follower, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, follower, STDERR_FILENO);
        std::string program = ProgramPath("bell_server");
        std::string rate = MACHINE_SPEED_CHAT[1];
        char* argv[] = {program.data(), const_cast<char*>(MACHINE_SPEED_CHAT[0].c_str()), rate.data(), nullptr};
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }
    void StopOutput() { tcflow(follower, TCOOFF); }
    void ResumeOutput() { tcflow(follower, TCOON); }
    // Reads the terminal until `text` has appeared.
    bool WaitFor(const std::string& text, int milliseconds) {
        char chunk[4096];
        for (int waited = 0; waited < milliseconds; waited += 10) {
            pollfd waiting{master, POLLIN, 0};
            while (poll(&waiting, 1, 10) > 0) {
                ssize_t got = read(master, chunk, sizeof(chunk));
                if (got <= 0) return false;
                shown.append(chunk, static_cast<size_t>(got));
                if (shown.find(text) != std::string::npos) return true;
            }
        }
        return false;
    }
    const std::string& Shown() const { return shown; }
    bool Running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    ~StoppedTerminal() {
        if (pid > 0) {
            ResumeOutput();
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
        if (follower >= 0) close(follower);
    }

private:
    int master = -1;
    int follower = -1;
    pid_t pid = -1;
    std::string shown;
};

TEST_F(ConsoleTest, AStoppedTerminalCostsLinesNotGames) {
    StoppedTerminal terminal;
    ASSERT_TRUE(terminal.Start());
    ASSERT_TRUE(terminal.WaitFor(ToUtf8("클라이언트의 접속을 기다리는 중입니다"), 20000));
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    for (int seat = 0; seat < table.Seats(); ++seat) {
        ASSERT_TRUE(table.Join(seat));
        std::string seated = "인원 : " + std::to_string(seat + 1) + " 명";
        ASSERT_TRUE(terminal.WaitFor(ToUtf8(seated), 20000)) << terminal.Shown();
    }
    SeatViews views;
    ASSERT_TRUE(table.Sync(views));
    ASSERT_TRUE(HasType(views[0], MSG_NEW_GAME)) << DescribeRecords(views[0]);
    terminal.StopOutput();
    EXPECT_TRUE(PlayGames(table));
    terminal.ResumeOutput();
    EXPECT_TRUE(terminal.WaitFor(ToUtf8(DROPPED_LINE), 20000)) << "no line told of the dropped ones";
    EXPECT_TRUE(terminal.Running());
}

}  // namespace
