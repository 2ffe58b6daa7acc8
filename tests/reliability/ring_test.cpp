// Players who keep ringing cost the table nothing: a ring that took nothing
// is not judged again until the cards have moved, and a miss moves only the
// score board, so however many ring, alone or in turn, the others see one
// bell and one loss from each, and their game goes on.
#include <algorithm>
#include <vector>

#include "tests/reliability/real_server_test.h"

namespace {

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

struct RingCase {
    const char* what;
    std::vector<int> ringers;  // seats, ringing in this order, RINGS rounds
};

class RingTest : public RealServerTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingTest, RingsOnAnUnchangedTableAreJudgedOncePerRinger) {
    const std::vector<int>& ringers = GetParam().ringers;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    // Nothing lies face up yet: every one of these rings misses. Each ring
    // is read by everybody before the next one goes.
    SeatViews seen(table.Seats());
    SeatViews views;
    for (int round = 0; round < RINGS; ++round) {
        for (int ringer : ringers) {
            ASSERT_TRUE(table.Exchange(ringer, RawClient::Bell(table.Name(ringer).c_str()), views));
            for (int seat = 0; seat < table.Seats(); ++seat) {
                seen[seat].insert(seen[seat].end(), views[seat].begin(), views[seat].end());
            }
        }
    }
    for (int seat = 0; seat < table.Seats(); ++seat) {
        EXPECT_EQ(CountType(seen[seat], MSG_BELL), ringers.size())
            << "seat " << seat << ": " << DescribeRecords(seen[seat]);
        EXPECT_EQ(CountMisses(seen[seat]), ringers.size()) << "seat " << seat;
    }

    // Once a card is flipped the cards have moved, and the next ring is
    // judged, as a single ring always is.
    int flipper = table.TurnSeat();
    ASSERT_GE(flipper, 0);
    ASSERT_TRUE(table.Exchange(flipper, RawClient::Turn(table.Name(flipper).c_str()), views));
    ASSERT_TRUE(HasType(views[0], MSG_STATE)) << DescribeRecords(views[0]);
    int ringer = ringers.front();
    ASSERT_TRUE(table.Exchange(ringer, RawClient::Bell(table.Name(ringer).c_str()), views));
    for (int seat = 0; seat < table.Seats(); ++seat) {
        EXPECT_EQ(CountType(views[seat], MSG_BELL), 1u) << "seat " << seat << ": " << DescribeRecords(views[seat]);
        EXPECT_TRUE(HasType(views[seat], MSG_STATE)) << "seat " << seat;
    }
    EXPECT_TRUE(table.PlayWholeGame());
}

INSTANTIATE_TEST_SUITE_P(Ringers, RingTest,
                         ::testing::Values(RingCase{"OnePlayer", {1}},
                                           // Each one's miss used to let the other's next ring through.
                                           RingCase{"TwoInTurn", {1, 2}},
                                           RingCase{"AllFourInTurn", {0, 1, 2, 3}}),
                         [](const ::testing::TestParamInfo<RingCase>& info) { return info.param.what; });

}  // namespace
