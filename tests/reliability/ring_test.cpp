// Players who keep ringing cost the table nothing: a ring that took nothing
// is not judged again until the cards have moved, and a miss moves only the
// score board, so however many ring, alone or in turn, the others see one
// bell and one loss from each, and their game goes on. Of two rings, the
// one that arrived first is judged first.
#include <algorithm>
#include <chrono>
#include <thread>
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

// The seat of the first relayed ring, -1 when none was.
int FirstRinger(const TablePlayers& table, const std::vector<GameMessage>& seen) {
    for (const GameMessage& message : seen) {
        if (message.type != MSG_BELL) continue;
        for (int seat = 0; seat < table.Seats(); ++seat) {
            if (FieldsEqual(message.name, NAME_SIZE, table.Name(seat).c_str(), table.Name(seat).size() + 1)) return seat;
        }
    }
    return -1;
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

// Far beyond a thread's wake-up, so that the order cannot flake.
constexpr std::chrono::milliseconds RING_GAP{20};

struct RacePair {
    int earlier;
    int later;
};

class RingOrderTest : public RealServerTest {};

TEST_F(RingOrderTest, TheEarlierOfTwoRingsIsJudgedFirst) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    // Each pair after a flip: the cards have moved, so every ring is judged
    // (a miss or the piles) or, behind one that took the piles, ignored.
    const RacePair pairs[] = {{1, 2}, {2, 1}, {3, 0}, {0, 3}, {1, 3}};
    for (const RacePair& pair : pairs) {
        SCOPED_TRACE("seat " + std::to_string(pair.earlier) + " before seat " + std::to_string(pair.later));
        SeatViews views;
        int flipper = table.TurnSeat();
        ASSERT_GE(flipper, 0);
        ASSERT_TRUE(table.Exchange(flipper, RawClient::Turn(table.Name(flipper).c_str()), views));
        ASSERT_TRUE(table.Client(pair.earlier).Send(RawClient::Bell(table.Name(pair.earlier).c_str())));
        std::this_thread::sleep_for(RING_GAP);
        // The later ringer's marker follows its ring: every seat has read
        // both answers when it reads the marker.
        ASSERT_TRUE(table.Exchange(pair.later, RawClient::Bell(table.Name(pair.later).c_str()), views));
        for (int seat = 0; seat < table.Seats(); ++seat) {
            EXPECT_EQ(FirstRinger(table, views[seat]), pair.earlier)
                << "seat " << seat << ": " << DescribeRecords(views[seat]);
        }
    }
    EXPECT_TRUE(table.PlayWholeGame());
}

}  // namespace
