// Nobody acts as another player: the server knows a player by the connection,
// never by the name a record carries, and a socket number handed out again
// starts with no identity at all.

#include <algorithm>

#include "tests/reliability/real_server_test.h"

namespace {

const char* const NOT_YOUR_TURN = "턴이 아닙니다";
const int VICTIM = 0;  // holds the first turn
const int FORGER = 1;
const char* const STRANGER_NAME = "나그네";

struct Forgery {
    const char* label;
    bool fromStranger;  // a connection that never joined, instead of a seated player
    MessageType type;
    int notTurnNotices;  // what the forger itself is told
};

const Forgery FORGERIES[] = {
    {"ChatFromSeatedPlayer", false, MSG_CHAT, 0},
    {"RingFromSeatedPlayer", false, MSG_BELL, 0},
    {"FlipFromSeatedPlayer", false, MSG_TURN, 1},
    // A connection that never joined may only join: not even a flip out of
    // turn is answered.
    {"ChatFromStranger", true, MSG_CHAT, 0},
    {"RingFromStranger", true, MSG_BELL, 0},
    {"FlipFromStranger", true, MSG_TURN, 0},
};

GameMessage Forged(MessageType type, const std::string& victim) {
    GameMessage message = RawClient::Chat(victim.c_str(), "나는 사과다");
    message.type = type;
    return message;
}

size_t CountNotices(const std::vector<GameMessage>& seen, const char* text) {
    size_t count = 0;
    for (const GameMessage& message : seen) count += NoticeText(message) == text;
    return count;
}

class ForgeryTest : public RealServerTest, public ::testing::WithParamInterface<Forgery> {};

TEST_P(ForgeryTest, RecordCarryingAnotherPlayersNameChangesNothing) {
    const Forgery& forgery = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    RawClient stranger;
    if (forgery.fromStranger) {
        int descriptors = server.CountDescriptors();
        int threads = server.CountThreads();
        ASSERT_TRUE(stranger.Connect());
        ASSERT_TRUE(server.WaitForCounts(descriptors + 1, threads + 1, 20000));
    }
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    GameMessage forged = Forged(forgery.type, table.Name(VICTIM));

    SeatViews views;
    if (forgery.fromStranger) {
        // Its own join, handled after the forged record, is the first thing
        // it is sent.
        ASSERT_TRUE(stranger.Send(forged));
        ASSERT_TRUE(stranger.Send(RawClient::Turn(table.Name(VICTIM).c_str())));
        ASSERT_TRUE(stranger.Send(RawClient::Join(STRANGER_NAME)));
        std::vector<GameMessage> seen;
        GameMessage message;
        while (!HasType(seen, MSG_ENTERED)) {
            ASSERT_TRUE(stranger.Receive(message)) << DescribeRecords(seen);
            seen.push_back(message);
        }
        EXPECT_EQ(CountNotices(seen, NOT_YOUR_TURN), 0u) << DescribeRecords(seen);
        ASSERT_TRUE(table.Sync(views));
        // The table is told of the newcomer, and of nothing else.
        for (std::vector<GameMessage>& view : views) {
            EXPECT_TRUE(HasType(view, MSG_ENTERED)) << DescribeRecords(view);
            view.erase(std::remove_if(view.begin(), view.end(),
                                      [](const GameMessage& record) { return record.type == MSG_ENTERED; }),
                       view.end());
        }
    } else {
        ASSERT_TRUE(table.Exchange(FORGER, forged, views));
    }
    for (int seat = 0; seat < table.Seats(); ++seat) {
        size_t expected = !forgery.fromStranger && seat == FORGER ? forgery.notTurnNotices : 0;
        EXPECT_EQ(views[seat].size(), expected) << "seat " << seat << " read " << DescribeRecords(views[seat]);
        EXPECT_EQ(CountNotices(views[seat], NOT_YOUR_TURN), expected);
    }
    // The victim still holds the turn and its card.
    ASSERT_TRUE(table.Exchange(VICTIM, RawClient::Turn(table.Name(VICTIM).c_str()), views));
    EXPECT_TRUE(HasType(views[VICTIM], MSG_STATE)) << DescribeRecords(views[VICTIM]);
}

INSTANTIATE_TEST_SUITE_P(Forgeries, ForgeryTest, ::testing::ValuesIn(FORGERIES),
                         [](const ::testing::TestParamInfo<Forgery>& info) { return info.param.label; });

class ReusedSocketTest : public RealServerTest {};

// A player joins, tries a second seat under another name, and leaves; the number the system
// hands out next goes to a newcomer, who then tries both old names in a game.
TEST_F(ReusedSocketTest, CarriesNoIdentityOfTheOldConnection) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const int STAYING = 0;
    const int LEAVING = 1;
    const int NEWCOMER = 2;
    TablePlayers table({"포도", "사과", "새얼굴", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, STAYING));
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, LEAVING));
    int oldNumber = LastJoinedSocket();
    size_t joins = server.Count(JOIN_LINE);
    SeatViews views;
    ASSERT_TRUE(table.Exchange(LEAVING, RawClient::Join("또사과"), views));
    for (const GameMessage& seen : views[STAYING]) {
        EXPECT_FALSE(seen.type == MSG_ENTERED && FieldsEqual(seen.name, NAME_SIZE, "또사과", NAME_SIZE))
            << "a second join took a second seat";
    }
    EXPECT_EQ(server.Count(JOIN_LINE), joins);

    table.Vacate(LEAVING);
    table.Client(LEAVING).Close();
    ASSERT_TRUE(server.WaitForCounts(descriptors, threads, 20000)) << "the old connection is fully gone";
    // An accept that is waiting has taken the lowest free number when it
    // began; one more connection, and the next accept takes the freed one.
    RawClient spacer;
    ASSERT_TRUE(spacer.Connect());
    ASSERT_TRUE(server.WaitForCounts(descriptors + 1, threads + 1, 20000));
    ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, NEWCOMER));
    ASSERT_EQ(LastJoinedSocket(), oldNumber) << "the system did not hand out the freed number again";
    spacer.Close();
    ASSERT_TRUE(server.WaitForCounts(descriptors + 1, threads + 1, 20000));
    ASSERT_TRUE(table.Sync(views));
    ASSERT_FALSE(views[NEWCOMER].empty());
    EXPECT_EQ(views[NEWCOMER].front().type, MSG_ENTERED);
    EXPECT_EQ(views[NEWCOMER].front().playerCount, 2) << "no record of the old connection is left";

    ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, 3));
    ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, 4));
    ASSERT_TRUE(table.Sync(views));
    ASSERT_TRUE(HasType(views[STAYING], MSG_NEW_GAME)) << DescribeRecords(views[STAYING]);
    // The leaving player's own marker line, from before it left.
    size_t ownLines = server.Count("] 사과 - ");
    for (const char* oldName : {"사과", "또사과"}) {
        for (MessageType type : {MSG_CHAT, MSG_BELL, MSG_TURN}) {
            SCOPED_TRACE(std::string(ToUtf8(oldName)) + ", type " + std::to_string(type));
            ASSERT_TRUE(table.Exchange(NEWCOMER, Forged(type, oldName), views));
            // Flipping goes by the connection, which does not hold the turn.
            size_t toNewcomer = type == MSG_TURN ? 1 : 0;
            for (int seat = 0; seat < table.Seats(); ++seat) {
                if (seat == LEAVING) continue;
                size_t expected = seat == NEWCOMER ? toNewcomer : 0;
                EXPECT_EQ(views[seat].size(), expected) << "seat " << seat << ": " << DescribeRecords(views[seat]);
                EXPECT_EQ(CountNotices(views[seat], NOT_YOUR_TURN), expected);
            }
        }
    }
    EXPECT_EQ(server.Count("] 사과 - "), ownLines) << "a forged chat was printed";
}

}  // namespace
