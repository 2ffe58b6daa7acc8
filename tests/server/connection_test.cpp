#include "server/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <chrono>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "server/send_flusher.h"
#include "tests/server/server_test_support.h"
#include "tests/support/loopback_pair.h"
#include "tests/support/socket_pair.h"

namespace {

using namespace std::chrono_literals;

GameMessage Numbered(int number) {
    GameMessage message = MakeMessage(MSG_NOTICE);
    message.playerCount = number;
    return message;
}

Connection::SharedRecord SharedNumbered(int number) { return std::make_shared<const GameMessage>(Numbered(number)); }

// Sends numbered records until one fails or `most` went; the count sent.
int SendUntilFailed(Connection& connection, int most) {
    int sent = 0;
    while (sent < most && connection.Send(Numbered(sent))) ++sent;
    return sent;
}

// Waits, reading the peer now and then, for the flusher to give up.
bool FailsInTime(Connection& connection) {
    for (int waited = 0; waited < 10000; waited += 10) {
        if (connection.HasFailed()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

Connection::Limits QueueOf(size_t bytes, Connection::Clock::duration oldestByte = Connection::OLDEST_BYTE_LIMIT) {
    Connection::Limits limits;
    limits.queueBytes = bytes;
    limits.oldestByte = oldestByte;
    return limits;
}

struct StalledPeer {
    StalledPeer() {
        int small = 4096;
        setsockopt(pair.server, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    }
    SocketPair pair;
};

// A peer that does not read costs the sender nothing: its records queue up to
// the limit, and the send that would pass it fails the connection.
TEST(Connection, APeerThatDoesNotReadFailsWhenItsQueueIsFull) {
    StalledPeer peer;
    auto connection = std::make_shared<Connection>(peer.pair.server, TheSendFlusher(), QueueOf(20 * MESSAGE_SIZE));
    int sent = SendUntilFailed(*connection, 1000);
    EXPECT_GT(sent, 20);
    EXPECT_LT(sent, 1000);
    EXPECT_TRUE(connection->HasFailed());
    EXPECT_EQ(connection->FailureError(), ENOBUFS);
    EXPECT_FALSE(connection->Send(Numbered(0))) << "a failed connection stays failed";
    GameMessage incoming;
    EXPECT_FALSE(connection->Receive(incoming)) << "its session is woken";
}

TEST(Connection, OutputThatWaitsTooLongFailsTheConnection) {
    StalledPeer peer;
    auto connection = std::make_shared<Connection>(peer.pair.server, TheSendFlusher(),
                                                   QueueOf(Connection::QUEUE_LIMIT_BYTES, 100ms));
    EXPECT_EQ(SendUntilFailed(*connection, 20), 20);
    EXPECT_GT(connection->QueuedBytes(), 0u);
    ASSERT_TRUE(FailsInTime(*connection)) << "the flusher never gave up";
    EXPECT_EQ(connection->FailureError(), NetTimedOutError());
}

// What the socket could not take goes out in order once the peer reads.
TEST(Connection, QueuedRecordsReachAPeerThatReadsAgainInOrder) {
    StalledPeer peer;
    auto connection = std::make_shared<Connection>(peer.pair.server, TheSendFlusher());
    const int records = 100;
    ASSERT_EQ(SendUntilFailed(*connection, records), records);
    EXPECT_GT(connection->QueuedBytes(), 0u) << "the socket took everything; nothing was queued";
    for (int expected = 0; expected < records; ++expected) {
        GameMessage message;
        ASSERT_TRUE(ReceiveRecord(peer.pair.peer, message)) << "record " << expected;
        ASSERT_EQ(message.playerCount, expected);
    }
    EXPECT_EQ(connection->QueuedBytes(), 0u);
    EXPECT_FALSE(connection->HasFailed());
}

TEST(Connection, AClosedPeerFailsTheNextSend) {
    SocketPair pair;
    auto connection = std::make_shared<Connection>(pair.server, TheSendFlusher());
    pair.ClosePeer();
    EXPECT_FALSE(connection->Send(Numbered(0)));
    EXPECT_EQ(connection->FailureError(), EPIPE);
}

// A relayed chat is queued under the table's lock and written after it by
// whichever sender gets there first; the peer still sees the queue's order,
// through partial writes and the flusher alike.
TEST(Connection, RecordsQueuedByManyWritersReachThePeerInTheOrderTheyWereQueued) {
    constexpr int WRITERS = 4;
    constexpr int RECORDS_EACH = 200;
    StalledPeer peer;
    // Room for all of them: the writers outrun the reader, and a full queue
    // is another test's.
    auto connection = std::make_shared<Connection>(peer.pair.server, TheSendFlusher(),
                                                   QueueOf(WRITERS * RECORDS_EACH * MESSAGE_SIZE));
    std::mutex tableLock;  // what serverLock is to the sessions
    int next = 0;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < WRITERS; ++writer) {
        writers.emplace_back([&] {
            for (int record = 0; record < RECORDS_EACH; ++record) {
                {
                    std::lock_guard<std::mutex> held(tableLock);
                    EXPECT_TRUE(connection->Queue(SharedNumbered(next++)));
                }
                EXPECT_TRUE(connection->WriteNow());
            }
        });
    }
    for (int expected = 0; expected < WRITERS * RECORDS_EACH; ++expected) {
        GameMessage message;
        if (!ReceiveRecord(peer.pair.peer, message)) {
            ADD_FAILURE() << "record " << expected << " did not arrive";
            break;
        }
        if (message.playerCount != expected) {
            ADD_FAILURE() << "record " << message.playerCount << " came where " << expected << " belongs";
            break;
        }
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(connection->HasFailed());
}

// The writer that finds the peer gone tells its caller, which runs the
// departure as a failed send's: the socket is not shut down meanwhile, and
// nobody else is told the same failure again.
TEST(Connection, AWriteThatFailsIsToldToItsWriterAlone) {
    SocketPair pair;
    auto connection = std::make_shared<Connection>(pair.server, TheSendFlusher());
    shutdown(pair.peer, SHUT_RD);
    ASSERT_TRUE(connection->Queue(SharedNumbered(0)));
    EXPECT_FALSE(connection->WriteNow());
    EXPECT_TRUE(connection->HasFailed());
    EXPECT_EQ(connection->FailureError(), EPIPE);
    EXPECT_TRUE(connection->WriteNow()) << "a failure told once";
    EXPECT_FALSE(connection->Queue(SharedNumbered(1)));
    char byte = 0;
    EXPECT_EQ(send(pair.peer, &byte, 1, MSG_NOSIGNAL), 1) << "the socket was shut down";
}

// Where nothing may wait, a queued record goes out at once as a sent one
// would; past the cap the connection fails as a send would fail it.
TEST(Connection, AtItsCapAQueuedRecordIsSentAsASendWouldSendIt) {
    {
        SocketPair pair;
        auto connection = std::make_shared<Connection>(pair.server, TheSendFlusher(), QueueOf(0));
        ASSERT_TRUE(connection->Queue(SharedNumbered(7)));
        GameMessage message;
        ASSERT_TRUE(ReceiveRecord(pair.peer, message));
        EXPECT_EQ(message.playerCount, 7);
    }
    StalledPeer peer;
    auto connection = std::make_shared<Connection>(peer.pair.server, TheSendFlusher(), QueueOf(20 * MESSAGE_SIZE));
    int queued = 0;
    while (queued < 1000 && connection->Queue(SharedNumbered(queued))) ++queued;
    EXPECT_GT(queued, 20);
    EXPECT_LT(queued, 1000);
    EXPECT_EQ(connection->FailureError(), ENOBUFS);
}

}  // namespace

namespace {

Connection::Limits TimeLimits(Connection::Clock::duration join, Connection::Clock::duration wholeRecord) {
    Connection::Limits limits;
    limits.join = join;
    limits.wholeRecord = wholeRecord;
    return limits;
}

// A connection that never joins is given up, however long it stays silent.
TEST(Connection, AConnectionThatDoesNotJoinInTimeFailsItsReceive) {
    SocketPair pair;
    auto connection = std::make_shared<Connection>(pair.server, TheSendFlusher(), TimeLimits(50ms, 1h));
    GameMessage message;
    EXPECT_FALSE(connection->Receive(message));
    EXPECT_EQ(connection->ReceiveError(), NetTimedOutError());
}

// Once joined, a player may think as long as it likes.
TEST(Connection, AJoinedConnectionWaitsForItsNextRecordWithoutLimit) {
    SocketPair pair;
    auto connection = std::make_shared<Connection>(pair.server, TheSendFlusher(), TimeLimits(1ms, 1h));
    connection->MarkJoined();
    std::thread late([&pair] {
        std::this_thread::sleep_for(50ms);
        SendRecord(pair.peer, NamedRecord(MSG_CHAT, "철수", "늦었다"));
    });
    GameMessage message;
    EXPECT_TRUE(connection->Receive(message));
    late.join();
    EXPECT_EQ(message.type, MSG_CHAT);
}

// The clock of a record starts with its first byte; the rest never comes.
TEST(Connection, ARecordThatStopsHalfwayFailsItsReceive) {
    SocketPair pair;
    auto connection = std::make_shared<Connection>(pair.server, TheSendFlusher(), TimeLimits(1h, 50ms));
    connection->MarkJoined();
    GameMessage chat = NamedRecord(MSG_CHAT, "철수", "반쪽");
    ASSERT_EQ(send(pair.peer, &chat, MESSAGE_SIZE - 1, MSG_NOSIGNAL), static_cast<ssize_t>(MESSAGE_SIZE - 1));
    GameMessage message;
    EXPECT_FALSE(connection->Receive(message));
    EXPECT_EQ(connection->ReceiveError(), NetTimedOutError());
}

// What a ring looks at in the other players' connections. A record that has
// arrived is earlier than a later ring at every moment of its way in: waiting
// in the socket, being read, held by its session. A session that waits for
// its next record in its receive holds nothing earlier, or every ring would
// wait for it.
TEST(Connection, ARecordIsEarlierAllTheWayInAndAWaitingReceiveHoldsNothing) {
    constexpr int64_t LATER_RING = std::numeric_limits<int64_t>::max();
    LoopbackPair pair;
    auto connection = std::make_shared<Connection>(pair.receiver, TheSendFlusher());
    connection->MarkJoined();
    std::atomic<int> received{0};
    std::atomic<int> handled{0};
    std::thread session([&connection, &received, &handled] {
        GameMessage message;
        while (connection->Receive(message)) {
            ++received;
            while (handled < received) std::this_thread::sleep_for(1ms);
            connection->DoneWithRecord();
        }
    });
    // Looks in a row that find nothing: on its way from one record back into
    // its receive a session may show a read under way for a moment.
    auto holdsNothingSoon = [&connection] {
        constexpr int QUIET_LOOKS = 50;
        int quiet = 0;
        for (int look = 0; look < 5000 && quiet < QUIET_LOOKS; ++look) {
            quiet = connection->HasRecordBefore(LATER_RING) ? 0 : quiet + 1;
            if (quiet == 0) std::this_thread::sleep_for(1ms);
        }
        return quiet == QUIET_LOOKS;
    };
    for (int record = 1; record <= 3; ++record) {
        SCOPED_TRACE("record " + std::to_string(record));
        ASSERT_TRUE(SendRecord(pair.sender, NamedRecord(MSG_BELL, "철수", "")));
        while (received < record) EXPECT_TRUE(connection->HasRecordBefore(LATER_RING));
        EXPECT_TRUE(connection->HasRecordBefore(LATER_RING)) << "held, not handled yet";
        ++handled;
        EXPECT_TRUE(holdsNothingSoon()) << "a session waiting in its receive held up a ring";
    }
    pair.EndSending();
    session.join();
}

}  // namespace
