// make play's script in a real terminal (tmux): the table comes up after the
// countdown, a typed "/종" is answered, and quitting the client leaves no
// program of the game running and nothing listening on port 4040.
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
#include "tests/e2e/tmux_terminal.h"

namespace {

const int SCREEN_WAIT_MS = 30000;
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

class PlayInTmux : public testing::Test {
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
        terminal.reset();
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    bool StartPlay(int columns) {
        std::string script = std::string(BELL_SOURCE_DIR) + "/scripts/play.sh";
        terminal = std::make_unique<TmuxTerminal>("bell-play", columns,
                                                  "bash " + script + " " + BELL_BUILD_DIR + "; sleep 30");
        return terminal->Started();
    }
    // The whole pane with its history, as CP949.
    std::string Screen() { return ToCp949(terminal->Capture()); }
    // Waits until `text` shows after what the screen held at `from`.
    bool WaitForScreen(const std::string& text, size_t from = 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string screen = Screen();
            if (screen.size() > from && screen.find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void ReapUntilNoGameProgramIsLeft() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SCREEN_WAIT_MS);
        while (!GameProgramsBelowUs().empty() && std::chrono::steady_clock::now() < deadline) {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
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
    size_t countdownEnd = Screen().find("알림 : 1초 후 게임을 시작합니다");
    ASSERT_TRUE(WaitForScreen("┌", countdownEnd)) << Screen();
    EXPECT_TRUE(WaitForScreen("[손님 : ", countdownEnd)) << "the score block names the player\n" << Screen();

    size_t beforeBell = Screen().size();
    terminal->Type(u8"/종");
    EXPECT_TRUE(WaitForScreen("알림 : 손님님이 종을 쳤습니다", beforeBell)) << Screen();

    terminal->Press("C-d");
    ReapUntilNoGameProgramIsLeft();
    EXPECT_TRUE(GameProgramsBelowUs().empty());
    EXPECT_FALSE(SomethingListensOn(SERVER_PORT));
}

TEST_F(PlayInTmux, SaysSoWhenTheTerminalIsNarrowerThanTheTableAndGoesOn) {
    ASSERT_TRUE(StartPlay(60));
    ASSERT_TRUE(WaitForScreen("터미널 폭이 60칸입니다")) << Screen();
    ASSERT_TRUE(WaitForScreen("이름을 입력하여 주세요 : ")) << Screen();
    terminal->Press("C-d");
    ReapUntilNoGameProgramIsLeft();
    EXPECT_TRUE(GameProgramsBelowUs().empty());
    EXPECT_FALSE(SomethingListensOn(SERVER_PORT));
}

TEST_F(PlayInTmux, JoinsAServerAlreadyListeningAndLeavesItRunningAfterCtrlC) {
    ChildProcess server;
    ASSERT_TRUE(server.Start({ProgramPath("bell_server")}));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), SCREEN_WAIT_MS));
    ASSERT_TRUE(StartPlay(100));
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

}  // namespace
