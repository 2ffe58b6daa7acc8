// Players whose connection ends badly in the middle of a game: the others are
// told, and the table can go on with the next game.
#include <csignal>
#include <sys/socket.h>

#include "tests/reliability/real_server_test.h"

namespace {

enum Departure {
    KILLED_BOT,           // a real bell_bot, killed with SIGKILL
    HALF_RECORD,          // half a record, then the connection closes
    NEVER_JOINED,         // connected before the game, never joined, closes
    NEVER_JOINED_HALF,    // the same, after half a record
    NEVER_JOINED_RESET,   // the same, ending with a reset instead of a close
    REFUSED_AND_CLOSED,   // connects during the game and closes at once
};

struct DepartureCase {
    const char* label;
    Departure departure;
    bool stopsGame;
    bool announced;  // MSG_LEFT with the player's name
};

const DepartureCase DEPARTURES[] = {
    {"KilledBot", KILLED_BOT, true, true},
    {"HalfRecord", HALF_RECORD, true, true},
    // A connection that never joined has no seat: the game goes on.
    {"NeverJoined", NEVER_JOINED, false, false},
    {"NeverJoinedHalfRecord", NEVER_JOINED_HALF, false, false},
    {"NeverJoinedReset", NEVER_JOINED_RESET, false, false},
    {"RefusedAndClosed", REFUSED_AND_CLOSED, false, false},
};

const int DEPARTING_SEAT = 3;

class DepartureTest : public RealServerTest, public ::testing::WithParamInterface<DepartureCase> {
protected:
    TablePlayers table{{"사과", "포도", "딸기", "수박"}};
    ChildProcess bot;
    RawClient bystander;

    void SeatTheTable(Departure departure);
    void Depart(Departure departure);
    void CheckTold(const SeatViews& views, const DepartureCase& testCase);
};

bool NeverJoins(Departure departure) {
    return departure == NEVER_JOINED || departure == NEVER_JOINED_HALF || departure == NEVER_JOINED_RESET;
}

// The server's console line that says the departure has been handled.
const char* HandledLine(Departure departure) {
    if (departure == REFUSED_AND_CLOSED) return REFUSAL_LINE;
    return NeverJoins(departure) ? LEAVE_LINE : GAME_STOP_LINE;
}

void DepartureTest::SeatTheTable(Departure departure) {
    if (NeverJoins(departure)) {
        int descriptors = server.CountDescriptors();
        int threads = server.CountThreads();
        ASSERT_TRUE(bystander.Connect());
        // Its session must be running before the game makes the server refuse it.
        ASSERT_TRUE(server.WaitForCounts(descriptors + 1, threads + 1, 20000));
    }
    if (departure != KILLED_BOT) {
        ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
        return;
    }
    for (int seat = 0; seat < DEPARTING_SEAT; ++seat) ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, seat));
    ASSERT_TRUE(bot.Start({ProgramPath("bell_bot"), "--fast", "--name", ToUtf8(table.Name(DEPARTING_SEAT))}));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, DEPARTING_SEAT + 1, 20000)) << bot.Output();
    SeatViews views;
    ASSERT_TRUE(table.Sync(views));
    ASSERT_TRUE(HasType(views[0], MSG_NEW_GAME)) << DescribeRecords(views[0]);
}

void DepartureTest::Depart(Departure departure) {
    switch (departure) {
        case KILLED_BOT:
            bot.Signal(SIGKILL);
            break;
        case HALF_RECORD: {
            GameMessage turn = RawClient::Turn(table.Name(DEPARTING_SEAT).c_str());
            table.Vacate(DEPARTING_SEAT);
            ASSERT_TRUE(table.Client(DEPARTING_SEAT).SendBytes(&turn, sizeof(turn) / 2));
            table.Client(DEPARTING_SEAT).Close();
            break;
        }
        case NEVER_JOINED:
            bystander.Close();
            break;
        case NEVER_JOINED_HALF: {
            GameMessage join = RawClient::Join("구경꾼");
            ASSERT_TRUE(bystander.SendBytes(&join, sizeof(join) / 2));
            bystander.Close();
            break;
        }
        case NEVER_JOINED_RESET: {
            linger reset{1, 0};
            setsockopt(bystander.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
            bystander.Close();
            break;
        }
        case REFUSED_AND_CLOSED:
            ASSERT_TRUE(bystander.Connect());
            bystander.Close();
            break;
    }
    // What the departure causes is handled before the next step of any seat.
    ASSERT_TRUE(server.WaitForCount(HandledLine(departure), 1, 20000)) << ToUtf8(server.Console());
}

void DepartureTest::CheckTold(const SeatViews& views, const DepartureCase& testCase) {
    int staying = testCase.announced ? DEPARTING_SEAT : table.Seats();
    for (int seat = 0; seat < staying; ++seat) {
        const std::vector<GameMessage>& seen = views[seat];
        SCOPED_TRACE("seat " + std::to_string(seat) + " read " + DescribeRecords(seen));
        EXPECT_EQ(HasNotice(seen, GAME_STOPPED_NOTICE), testCase.stopsGame);
        EXPECT_EQ(HasType(seen, MSG_LEFT), testCase.announced);
        for (size_t at = 0; at < seen.size(); ++at) {
            if (seen[at].type != MSG_LEFT) continue;
            EXPECT_TRUE(FieldsEqual(seen[at].name, NAME_SIZE, table.Name(DEPARTING_SEAT).c_str(), NAME_SIZE));
            EXPECT_EQ(seen[at].playerCount, 3);
            EXPECT_TRUE(at > 0 && NoticeText(seen[at - 1]) == GAME_STOPPED_NOTICE) << "the stop comes first";
        }
    }
}

TEST_P(DepartureTest, OthersAreToldAndPlayTheNextGame) {
    const DepartureCase& testCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(SeatTheTable(testCase.departure));
    SeatViews views;
    ASSERT_TRUE(table.Exchange(0, RawClient::Turn(table.Name(0).c_str()), views)) << "the game is under way";
    ASSERT_TRUE(HasType(views[0], MSG_STATE)) << DescribeRecords(views[0]);

    ASSERT_NO_FATAL_FAILURE(Depart(testCase.departure));
    ASSERT_TRUE(table.Sync(views));
    CheckTold(views, testCase);

    if (testCase.announced) {
        size_t joins = server.Count(JOIN_LINE);
        ASSERT_TRUE(table.Replace(DEPARTING_SEAT, "참외"));
        ASSERT_TRUE(server.WaitForCount(JOIN_LINE, joins + 1, 20000));
    }
    if (testCase.stopsGame) {
        // The next message handled with four players seated deals a new game.
        ASSERT_TRUE(table.Sync(views));
        ASSERT_TRUE(HasType(views[0], MSG_NEW_GAME)) << DescribeRecords(views[0]);
    }
    EXPECT_TRUE(table.PlayWholeGame()) << ToUtf8(server.Console());
    EXPECT_TRUE(server.Running());
}

INSTANTIATE_TEST_SUITE_P(Departures, DepartureTest, ::testing::ValuesIn(DEPARTURES),
                         [](const ::testing::TestParamInfo<DepartureCase>& info) { return info.param.label; });

}  // namespace
