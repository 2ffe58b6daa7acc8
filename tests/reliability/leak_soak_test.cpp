// Bot games under valgrind: the server and four fast bots play game after
// game, then the server is stopped and the bots end. Neither program may make
// a memory error or lose a block on the way. Run by CI from the plain build
// (valgrind cannot run sanitizer builds); not part of make test, whose runs
// are timed for sanitizers instead.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/occurrences.h"

namespace {

const size_t SOAK_GAMES = 200;
const int SOAK_LIMIT_MS = 600000;
const char* const BOT_NAMES[] = {"가람", "나리", "다온", "라희"};
const char* const GAME_CHECKED = "검사 : ";  // a bot's line after each game it saw end

std::string FindValgrind() {
    std::stringstream path(getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin");
    std::string folder;
    while (std::getline(path, folder, ':')) {
        std::string candidate = folder + "/valgrind";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class LeakSoak : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
        valgrind = FindValgrind();
        ASSERT_FALSE(valgrind.empty()) << "valgrind is not installed";
        char folder[] = "/tmp/bell-leak-soak-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        logs = folder;
    }

    // The program under memcheck: every definite or indirect leak is an error,
    // and an error makes a normal exit fail.
    std::vector<std::string> UnderValgrind(const std::string& program, const std::string& log) {
        return {valgrind,
                "--leak-check=full",
                "--errors-for-leak-kinds=definite,indirect",
                "--error-exitcode=99",
                "--suppressions=" + std::string(RELIABILITY_SOURCE_DIR) + "/valgrind.supp",
                "--log-file=" + logs + "/" + log,
                ProgramPath(program)};
    }

    bool PlayUntilEveryBotSaw(size_t games) {
        for (int waited = 0; waited < SOAK_LIMIT_MS; waited += 20) {
            server.Output();
            size_t fewest = games;
            for (std::unique_ptr<ChildProcess>& bot : bots) {
                bot->WaitForOutput("\x01", 5);
                fewest = std::min(fewest, CountLines(ToCp949(bot->Output()), GAME_CHECKED));
            }
            if (fewest >= games) return true;
        }
        return false;
    }

    std::string valgrind;
    std::string logs;
    ChildProcess server;
    std::vector<std::unique_ptr<ChildProcess>> bots;
};

TEST_F(LeakSoak, BotGamesEndWithoutLeakOrMemoryError) {
    ASSERT_TRUE(server.Start(UnderValgrind("bell_server", "server.log")));
    ASSERT_TRUE(server.WaitForOutput(ToUtf8("클라이언트의 접속을 기다리는 중입니다"), 60000)) << server.Output();
    std::vector<std::string> reports = {"server.log"};
    for (const char* name : BOT_NAMES) {
        reports.push_back("bot-" + std::to_string(reports.size()) + ".log");
        std::vector<std::string> command = UnderValgrind("bell_bot", reports.back());
        command.insert(command.end(), {"--fast", "--verbose", "--name", ToUtf8(name)});
        bots.push_back(std::make_unique<ChildProcess>());
        ASSERT_TRUE(bots.back()->Start(command));
    }
    ASSERT_TRUE(PlayUntilEveryBotSaw(SOAK_GAMES)) << ToUtf8(ToCp949(server.Output()).substr(0, 4000));
    std::cout << "every bot saw " << SOAK_GAMES << " whole games end under valgrind" << std::endl;

    // The server has no way to stop but from outside; memcheck still checks
    // its heap as it ends. The bots then see the connection closed and end.
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(120000), 128 + SIGTERM);
    for (std::unique_ptr<ChildProcess>& bot : bots) EXPECT_EQ(bot->Wait(120000), 0) << bot->Output();

    for (const std::string& log : reports) {
        std::string report = ReadFile(logs + "/" + log);
        bool checked = report.find("LEAK SUMMARY") != std::string::npos ||
                       report.find("All heap blocks were freed") != std::string::npos;
        EXPECT_TRUE(checked) << log << ": no leak check ran\n" << report;
        EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << log << ":\n" << report;
    }
}

}  // namespace
