/*
 * Drives real server sessions from the player's side and puts the shared server state back after
 * each test. Connect makes a connection, gives one end to a session thread and keeps the other in
 * players, whose index names that player in the other helpers. The join and game helpers read
 * every record they cause, so a test goes on with empty streams. Settings and the table are
 * reached under GameServer::Guard because sessions run on other threads. TearDown closes the
 * peers, waits for each session's leave lines and only then checks that nobody is left.
 */
#include "tests/server/session_test.h"

#include <algorithm>

#include "platform/thread/thread.h"
#include "server/client_session.h"
#include "server/globals.h"
#include "tests/support/loopback_pair.h"

// Indexed by player, so the default names serve nine players at most, 0 to 8.
const char* const SessionTest::NAMES[] = {"철수", "영희", "민수", "지영", "순이", "하나", "두리", "세찬", "네오"};
const char* const SessionTest::SYNC_TEXT = "확인";

bool OverLoopback(SocketHandle& serverEnd, SocketHandle& peerEnd) {
    LoopbackPair pair;
    serverEnd = pair.receiver;
    peerEnd = pair.sender;
    // The caller owns both ends now; clearing them here leaves pair nothing to hold when it goes
    // out of scope on return.
    pair.receiver = INVALID_SOCKET_HANDLE;
    pair.sender = INVALID_SOCKET_HANDLE;
    return serverEnd != INVALID_SOCKET_HANDLE && peerEnd != INVALID_SOCKET_HANDLE;
}

// Windows Sockets stay up for the sessions as long as the test runs.
void SessionTest::SetUp() { ASSERT_EQ(NetStartup(), 0); }

void SessionTest::TearDown() {
    {
        // This block ends before the peers close, so the lock is free while the sessions leave.
        // Seat keeping goes off first, since the check below expects an empty registry.
        GameServer::Guard guard;
        gameServer.keepSeats = false;
        gameServer.tellSeats = false;
        playerRegistry.LimitWaitingPerAddress(WAITING_SEATS);
    }
    for (int index = 0; index < static_cast<int>(players.size()); ++index) ClosePeer(index);
    // A number the system handed out again leaves once for each session.
    for (const Player& player : players) {
        // If two connections were both given number 9, the count is 2 and each of them waits for
        // two sets of leave lines; waiting for one could return while the second session is still
        // leaving.
        int sessions = static_cast<int>(std::count_if(players.begin(), players.end(),
                                                      [&](const Player& other) { return other.number == player.number; }));
        EXPECT_TRUE(console.WaitFor(LeaveLines(player.number), sessions)) << "session " << player.number;
    }
    // Taken once every leave path has run and let go of it.
    {
        GameServer::Guard guard;
        EXPECT_EQ(playerRegistry.GetCount(), 0);
        EXPECT_FALSE(gameTable.IsInGame());
        gameServer.sendQueueLimit = Connection::QUEUE_LIMIT_BYTES;
        gameServer.chatPerSecond = FloodAllowance::DEFAULT_PER_SECOND;
        turnClock.SetTurnSeconds(0);
        gameServer.joinLimit = Connection::JOIN_LIMIT;
        gameServer.wholeRecordLimit = Connection::WHOLE_RECORD_LIMIT;
    }
    NetCleanup();
}

// Passes made-up times to the clock instead of sleeping. With after 100 ms and shownAfter 0, the
// first Tick looks now and the second looks as if 100 ms had gone by. Both happen under one guard,
// so no session can change the table between them.
void SessionTest::ClockLooks(std::chrono::milliseconds after, std::chrono::milliseconds shownAfter) {
    GameServer::Guard guard;
    TurnClock::Clock::time_point now = TurnClock::Clock::now();
    turnClock.Tick(now);
    turnClock.Tick(now + shownAfter + after);
}

void SessionTest::TurnSeconds(int seconds) {
    GameServer::Guard guard;
    turnClock.SetTurnSeconds(seconds);
}

void SessionTest::KeepSeats() {
    GameServer::Guard guard;
    gameServer.keepSeats = true;
}

void SessionTest::TellSeats() {
    GameServer::Guard guard;
    gameServer.tellSeats = true;
}

void SessionTest::WaitingPerAddress(int places) {
    GameServer::Guard guard;
    playerRegistry.LimitWaitingPerAddress(places);
}

void SessionTest::TimeLimits(Connection::Clock::duration join, Connection::Clock::duration wholeRecord) {
    GameServer::Guard guard;
    gameServer.joinLimit = join;
    gameServer.wholeRecordLimit = wholeRecord;
}

void SessionTest::NothingMayQueue() {
    GameServer::Guard guard;
    gameServer.sendQueueLimit = 0;
}

void SessionTest::ChatRate(double perSecond) {
    GameServer::Guard guard;
    gameServer.chatPerSecond = perSecond;
}

int SessionTest::Connect(ConnectionMaker make) {
    Player player{INVALID_SOCKET_HANDLE, INVALID_SOCKET_HANDLE};
    EXPECT_TRUE(make(player.number, player.peer));
    // The session owns its end from now on and closes it when it ends.
    EXPECT_TRUE(StartDetachedThread(ClientSession, player.number));
    players.push_back(player);
    return static_cast<int>(players.size()) - 1;
}

void SessionTest::ClosePeer(int index) {
    // Lets TearDown close every index, including those a test has closed already.
    if (players[index].peer == INVALID_SOCKET_HANDLE) return;
    NetClose(players[index].peer);
    players[index].peer = INVALID_SOCKET_HANDLE;
}

void SessionTest::JoinPlayers(int count, const char* const* names) { JoinPlayersFrom(0, count, names); }

void SessionTest::JoinPlayersFrom(int first, int end, const char* const* names) {
    for (int joining = first; joining < end; ++joining) {
        ASSERT_TRUE(Send(joining, NamedRecord(MSG_JOIN, names[joining])));
        // The new player hears its own entry too. When player 2 joins, players 0, 1 and 2 each
        // read one MSG_ENTERED with a count of 3. Names are taken by player index, not counted
        // from `first`.
        for (int i = 0; i <= joining; ++i) {
            ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_ENTERED, names[joining], nullptr, joining + 1}}));
        }
    }
}

void SessionTest::StartGame(int connections, ConnectionMaker make) {
    // Needs at least four connections, since players 0 to 3 join; further ones stay connected
    // without joining.
    for (int i = 0; i < connections; ++i) Connect(make);
    JoinPlayers(3);
    // The fourth join stands apart from JoinPlayers because it also starts the game: four records
    // follow it for each player, not one.
    ASSERT_TRUE(Send(3, NamedRecord(MSG_JOIN, NAMES[3])));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_ENTERED}, {MSG_NEW_GAME}, {MSG_STATE}, {MSG_NOTICE}}));
    }
}

::testing::AssertionResult SessionTest::NothingElseFor(std::initializer_list<int> indices) {
    if (!Send(0, NamedRecord(MSG_CHAT, NAMES[0], SYNC_TEXT))) return ::testing::AssertionFailure() << "send";
    return AllReceive(indices, {{MSG_CHAT, NAMES[0], SYNC_TEXT}});
}

::testing::AssertionResult SessionTest::AllReceive(std::initializer_list<int> indices,
                                                   std::initializer_list<Expected> sequence) {
    for (int index : indices) {
        ::testing::AssertionResult got = ReceivesInOrder(Peer(index), sequence);
        // Stops at the first player that fails, leaving the records of the players after it
        // unread.
        if (!got) return got << " (player " << index << ")";
    }
    return ::testing::AssertionSuccess();
}

GameMessage SessionTest::ReceiveState(int index) {
    // Starts as another type, so a failed receive also fails the type check below instead of
    // passing on an uninitialized record.
    GameMessage state = MakeMessage(MSG_NOTICE);
    EXPECT_TRUE(ReceiveRecord(Peer(index), state));
    EXPECT_EQ(state.type, MSG_STATE);
    return state;
}

GameMessage SessionTest::TakeSeatBack(int index, const char* name, std::initializer_list<int> hearing, int count,
                                      const char* turnNotice) {
    EXPECT_TRUE(Send(index, NamedRecord(MSG_JOIN, name)));
    // `hearing` has to contain `index`: this reads the entry record off that connection, and
    // ReceiveState would otherwise meet it in place of the table.
    EXPECT_TRUE(AllReceive(hearing, {{MSG_ENTERED, name, nullptr, count}}));
    GameMessage state = ReceiveState(index);
    EXPECT_TRUE(ReceivesInOrder(Peer(index), {{MSG_NOTICE, nullptr, turnNotice}}));
    return state;
}

std::string SessionTest::LeaveLines(SocketHandle number) {
    // Stops after the label on the second line, so a caller need not know the value printed there.
    return "에러 : 통신에 실패하였습니다. - " + std::to_string(number) + "\n알림 : 인원 : ";
}

void SessionTest::ArrangeGameEndingFlip() {
    GameServer::Guard guard;
    // Needs four seats in the ring. Both remaining players hold one card and no face-up pile, so
    // cards dealt earlier cannot affect the result.
    SetCards(Seat(0), {{3, 1}}, {});
    SetCards(Seat(1), {}, {});
    SetCards(Seat(2), {}, {});
    Seat(1)->active = false;
    Seat(2)->active = false;
    SetCards(Seat(3), {{1, 1}}, {});
}

PlayerRecord* SessionTest::Seat(int index) {
    // Index 0 is the head and each step follows next without a null check, so the seats must
    // exist; past the last seat the ring starts over.
    PlayerRecord* record = playerRegistry.GetHead();
    while (index-- > 0) record = record->next;
    return record;
}
