// Tables on one host at once: the bare server on port 4040 and one on 4041,
// each with its own players, who reach their table by address and by name.
// Both play whole games, and nobody sits at the other table; the server's own
// computer players sit at the table of its port.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/support/occurrences.h"

namespace {

constexpr int WAIT_MS = 10000;
constexpr int GAMES_LIMIT_MS = 180000;
constexpr size_t WHOLE_GAMES = 3;
constexpr int OTHER_PORT = 4041;
const char* const READY_LINE = "알림 : 클라이언트의 접속을 기다리는 중입니다.\n";
const char* const GAME_WON = "님이 이 게임에서 승리하였습니다\n";

struct Seat {
    const char* name;  // UTF-8, as typed
    std::string address;  // none: the bot's own default
};

struct Table {
    Table(std::vector<std::string> serverOptions, std::vector<Seat> seats)
        : serverOptions(std::move(serverOptions)), seats(std::move(seats)) {}
    std::vector<std::string> serverOptions;
    std::vector<Seat> seats;
    ChildProcess server;
    std::vector<std::unique_ptr<ChildProcess>> bots;
};

class TwoTables : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
    }

    static void Open(Table& table) {
        std::vector<std::string> argv = {ProgramPath("bell_server")};
        argv.insert(argv.end(), table.serverOptions.begin(), table.serverOptions.end());
        ASSERT_TRUE(table.server.Start(argv, {"LC_ALL=C.UTF-8"}));
        ASSERT_TRUE(table.server.WaitForOutput(ToUtf8(READY_LINE), WAIT_MS)) << table.server.Output();
    }

    static void SeatPlayers(Table& table) {
        for (const Seat& seat : table.seats) {
            std::vector<std::string> argv = {ProgramPath("bell_bot"), "--fast", "--verbose", "--name", seat.name};
            if (!seat.address.empty()) argv.push_back(seat.address);
            table.bots.push_back(std::make_unique<ChildProcess>());
            ASSERT_TRUE(table.bots.back()->Start(argv, {"LC_ALL=C.UTF-8"}));
        }
    }

    // Keeps every pipe drained (a full one would stall its program and the
    // game with it) until every player of both tables has seen `games` won.
    static bool PlayUntilEverySaw(std::vector<Table*> tables, size_t games) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GAMES_LIMIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            size_t fewest = games;
            for (Table* table : tables) {
                table->server.Output();
                for (auto& bot : table->bots) {
                    bot->WaitForOutput("\x01", 10);
                    fewest = std::min(fewest, bot->Occurrences(ToUtf8(GAME_WON)));
                }
            }
            if (fewest >= games) return true;
        }
        return false;
    }
};

TEST_F(TwoTables, EachTablePlaysWholeGamesWithItsOwnPlayersOnItsOwnPort) {
    Table usual({}, {{u8"가람", ""}, {u8"나리", "127.0.0.1"}, {u8"다온", "localhost"}, {u8"라희", "127.0.0.1:4040"}});
    Table other({"--port", std::to_string(OTHER_PORT)}, {{u8"마루", "localhost:4041"},
                                                        {u8"바다", "127.0.0.1:4041"},
                                                        {u8"사랑", "LOCALHOST:4041"},
                                                        {u8"아라", "127.0.0.1:04041"}});
    ASSERT_NO_FATAL_FAILURE(Open(usual));
    ASSERT_NO_FATAL_FAILURE(Open(other));
    ASSERT_NO_FATAL_FAILURE(SeatPlayers(usual));
    ASSERT_NO_FATAL_FAILURE(SeatPlayers(other));
    ASSERT_TRUE(PlayUntilEverySaw({&usual, &other}, WHOLE_GAMES))
        << ToCp949(usual.server.Output()).substr(0, 3000) << ToCp949(other.server.Output()).substr(0, 3000);

    std::string usualConsole = ToCp949(usual.server.Output());
    std::string otherConsole = ToCp949(other.server.Output());
    for (const std::string& console : {usualConsole, otherConsole}) {
        EXPECT_EQ(CountLines(console, "에러"), 0u) << console.substr(0, 3000);
        EXPECT_EQ(CountOccurrences(console, "알림 : 게임을 시작합니다"), 1u) << "one start, then game after game";
    }
    for (const char* name : {"가람", "나리", "다온", "라희"}) {
        EXPECT_NE(usualConsole.find(name), std::string::npos) << name;
        EXPECT_EQ(otherConsole.find(name), std::string::npos) << name;
    }
    for (const char* name : {"마루", "바다", "사랑", "아라"}) {
        EXPECT_NE(otherConsole.find(name), std::string::npos) << name;
        EXPECT_EQ(usualConsole.find(name), std::string::npos) << name;
    }
    // The usual table prints what it always has; the other says which it is.
    EXPECT_EQ(usualConsole.find("포트"), std::string::npos) << usualConsole.substr(0, 2000);
    EXPECT_NE(otherConsole.find("알림 : 포트 4041 에서 받습니다.\n"), std::string::npos) << otherConsole.substr(0, 2000);
}

// The computer players a server seats itself join over loopback on the
// server's own port: with three of them, one person fills the table there.
TEST_F(TwoTables, TheServersOwnComputerPlayersSitAtTheTableOfItsPort) {
    Table usual({}, {});
    Table other({"--port", std::to_string(OTHER_PORT), "--computer-players", "3"}, {});
    ASSERT_NO_FATAL_FAILURE(Open(usual));
    ASSERT_NO_FATAL_FAILURE(Open(other));
    RawClient person;
    ASSERT_TRUE(person.Connect(OTHER_PORT, WAIT_MS));
    ASSERT_TRUE(person.Send(RawClient::Join("손님")));
    GameMessage dealt;
    EXPECT_TRUE(person.ReceiveType(MSG_NEW_GAME, dealt, WAIT_MS)) << ToCp949(other.server.Output());
    EXPECT_EQ(ToCp949(usual.server.Output()).find("인원"), std::string::npos) << "nobody at the usual table";
}

}  // namespace
