/*
 * Steps shared by tests against a real server: start it, join players one by one, deal, and read
 * the outcome from its console. A fatal assertion leaves only the helper it stands in, so callers
 * wrap these calls in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/reliability/real_server_test.h"

#include <cstdlib>

const char* const LEAVE_LINE = "에러 : 통신에 실패하였습니다. - ";
const char* const GAME_STOP_LINE = "알림 : 게임을 종료합니다";
const char* const REFUSAL_LINE = "알림 : 게임 진행중에 클라이언트 접속할수 없습니다";
const char* const GAME_STOPPED_NOTICE = "게임이 중지되었습니다";
const std::vector<std::string> MACHINE_SPEED_CHAT{"--chat-rate", "100000000"};

void RealServerTest::SetUp() {
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
}

void RealServerTest::TearDown() { EXPECT_EQ(server.SanitizerReport(), ""); }

void RealServerTest::StartServer(const std::vector<std::string>& options) {
    ASSERT_TRUE(server.Start(options)) << "bell_server did not start: " << server.Console();
}

void RealServerTest::JoinAndWait(TablePlayers& table, int seat) {
    // Counted before joining, so earlier join lines cannot end the wait: with 2 printed, it waits
    // for a third.
    size_t joins = server.Count(JOIN_LINE);
    ASSERT_TRUE(table.Join(seat)) << "seat " << seat << " could not connect";
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, joins + 1, 20000)) << ToUtf8(server.Console());
}

void RealServerTest::SeatFourAndDeal(TablePlayers& table) {
    // Each join is confirmed before the next, so the server takes the players in seat order.
    for (int seat = 0; seat < table.Seats(); ++seat) {
        ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, seat));
    }
    SeatViews views;
    ASSERT_TRUE(table.Sync(views));
    ASSERT_TRUE(HasType(views[0], MSG_NEW_GAME)) << DescribeRecords(views[0]);
    ASSERT_EQ(table.TurnSeat(), 0) << DescribeRecords(views[0]);
}

int RealServerTest::LastJoinedSocket() {
    std::string console = server.Console();
    size_t at = console.rfind(JOIN_LINE);
    // No join printed yet gives -1, which no socket has.
    if (at == std::string::npos) return -1;
    return std::atoi(console.c_str() + at + std::string(JOIN_LINE).size());
}
