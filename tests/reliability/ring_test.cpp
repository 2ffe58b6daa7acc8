// A player who keeps ringing costs the table nothing: a ring that took
// nothing is not judged again until the table has changed, so the others see
// one bell and one loss, and their game goes on.
#include <algorithm>

#include "tests/reliability/real_server_test.h"

namespace {

const int RINGER = 1;
const int RINGS = 50;
const char* const MISS_NOTICE_START = "합이 5개인 과일이 없습니다. ";

size_t CountType(const std::vector<GameMessage>& seen, int type) {
    return static_cast<size_t>(
        std::count_if(seen.begin(), seen.end(), [type](const GameMessage& message) { return message.type == type; }));
}

size_t CountMisses(const std::vector<GameMessage>& seen) {
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [](const GameMessage& message) {
        return NoticeText(message).rfind(MISS_NOTICE_START, 0) == 0;
    }));
}

class RingTest : public RealServerTest {};

TEST_F(RingTest, RingsOnAnUnchangedTableAreJudgedOnce) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    GameMessage bell = RawClient::Bell(table.Name(RINGER).c_str());
    // Nothing lies face up yet: every one of these rings misses.
    for (int ring = 1; ring < RINGS; ++ring) ASSERT_TRUE(table.Client(RINGER).Send(bell));
    SeatViews views;
    ASSERT_TRUE(table.Exchange(RINGER, bell, views));
    for (int seat = 0; seat < table.Seats(); ++seat) {
        EXPECT_EQ(CountType(views[seat], MSG_BELL), 1u) << "seat " << seat << ": " << DescribeRecords(views[seat]);
        EXPECT_EQ(CountMisses(views[seat]), 1u) << "seat " << seat;
    }

    // Once a card is flipped the table has changed, and the next ring is
    // judged, as a single ring always is.
    int flipper = table.TurnSeat();
    ASSERT_GE(flipper, 0);
    ASSERT_TRUE(table.Exchange(flipper, RawClient::Turn(table.Name(flipper).c_str()), views));
    ASSERT_TRUE(HasType(views[0], MSG_STATE)) << DescribeRecords(views[0]);
    ASSERT_TRUE(table.Exchange(RINGER, bell, views));
    for (int seat = 0; seat < table.Seats(); ++seat) {
        EXPECT_EQ(CountType(views[seat], MSG_BELL), 1u) << "seat " << seat << ": " << DescribeRecords(views[seat]);
        EXPECT_TRUE(HasType(views[seat], MSG_STATE)) << "seat " << seat;
    }
    EXPECT_TRUE(table.PlayWholeGame());
}

}  // namespace
