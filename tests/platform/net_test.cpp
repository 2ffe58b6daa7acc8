#include "platform/net/net.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/loopback_pair.h"
#include "tests/support/loopback_socket_address.h"

// In each test the pair's receiving end reads only when the test says so.
namespace {

// The bound is on time without progress: a send that got part of the data
// out before the peer's window closed must not wait the bound a second time.
TEST(NetSendAll, AStalledPeerFailsTheSendAfterOneTimeout) {
    LoopbackPair connection;
    const int timeoutMilliseconds = 1000;
    NetSetSendTimeout(connection.sender, timeoutMilliseconds);
    std::vector<char> data(64 * 1024 * 1024, 'x');
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(NetSendAll(connection.sender, data.data(), data.size()));
    EXPECT_EQ(LastSocketError(), SendTimedOutError());
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LT(waited.count(), 2 * timeoutMilliseconds) << "waited the bound twice";
}

TEST(NetSendAll, ATimeoutLeavesPromptSendsAlone) {
    LoopbackPair connection;
    NetSetSendTimeout(connection.sender, 1000);
    char record[1880] = {};
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(NetSendAll(connection.sender, record, sizeof(record)));
}

// The server's send path: a full socket takes nothing and reports no error,
// it says when it drains, and a failed peer is reported by the send.
TEST(NetSendSome, AFullSocketTakesNothingUntilItDrains) {
    LoopbackPair connection;
    ASSERT_TRUE(NetPrepareServerSocket(connection.sender));
    std::vector<char> data(1 << 20, 'x');
    long long total = 0;
    for (long long sent; (sent = NetSendSome(connection.sender, data.data(), data.size())) > 0;) total += sent;
    EXPECT_GT(total, 0);
    EXPECT_EQ(NetSendSome(connection.sender, data.data(), data.size()), 0);
    EXPECT_EQ(NetWaitWritable(&connection.sender, 1, 50), 0);

    std::vector<char> sink(1 << 20);
    for (long long drained = 0; drained < total;) {
        long long got = connection.ReceiveRaw(sink.data(), sink.size());
        ASSERT_GT(got, 0);
        drained += got;
    }
    EXPECT_EQ(NetWaitWritable(&connection.sender, 1, 5000), 1);
    EXPECT_GT(NetSendSome(connection.sender, data.data(), data.size()), 0);
}

TEST(NetSendSome, AClosedPeerFailsTheSend) {
    LoopbackPair connection;
    ASSERT_TRUE(NetPrepareServerSocket(connection.sender));
    connection.CloseReceiver();
    char record[1880] = {};
    long long sent = 0;
    for (int i = 0; i < 100 && sent >= 0; ++i) sent = NetSendSome(connection.sender, record, sizeof(record));
    EXPECT_EQ(sent, -1);
    EXPECT_NE(LastSocketError(), 0);
}

TEST(NetReceiveSome, NothingYetIsNotAFailureAndACloseIs) {
    LoopbackPair connection;
    ASSERT_TRUE(NetPrepareServerSocket(connection.receiver));
    char buffer[16];
    EXPECT_EQ(NetReceiveSome(connection.receiver, buffer, sizeof(buffer)), 0);
    ASSERT_TRUE(connection.SendRaw("abc"));
    ASSERT_TRUE(NetWaitReadable(connection.receiver, 5000));
    EXPECT_EQ(NetReceiveSome(connection.receiver, buffer, sizeof(buffer)), 3);
    connection.EndSending();
    ASSERT_TRUE(NetWaitReadable(connection.receiver, 5000));
    EXPECT_EQ(NetReceiveSome(connection.receiver, buffer, sizeof(buffer)), -1);
    EXPECT_EQ(LastSocketError(), 0);
}

// The client's and the bot's blocking path: whole records both ways.
TEST(NetReceiveAll, WholeRecordsGoThroughBlockingSocketsAndACloseEndsTheReceive) {
    LoopbackPair connection;
    std::vector<char> record(1880), received(1880);
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(i);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(NetSendAll(connection.sender, record.data(), record.size()));
        ASSERT_TRUE(NetReceiveAll(connection.receiver, received.data(), received.size()));
        ASSERT_EQ(received, record);
    }
    NetShutdown(connection.sender);
    EXPECT_FALSE(NetReceiveAll(connection.receiver, received.data(), received.size()));
    EXPECT_EQ(LastSocketError(), 0);
}

// bell_play's look at a port: a listener is reached, and a port nobody
// listens on is refused as such, not waited out until the bound.
TEST(NetConnectWithin, ReachesAListenerAndHearsARefusal) {
    int port = FreshPort();
    SocketHandle listening = ListenOn(port);
    ASSERT_NE(listening, INVALID_SOCKET_HANDLE);
    SocketHandle reaching = NetCreateTcpSocket();
    EXPECT_TRUE(NetConnectWithin(reaching, LoopbackSocketAddress(port), 5000));
    NetClose(reaching);
    NetClose(listening);

    SocketHandle refused = NetCreateTcpSocket();
    EXPECT_FALSE(NetConnectWithin(refused, LoopbackSocketAddress(FreshPort()), 5000));
    EXPECT_NE(LastSocketError(), NetTimedOutError());
    EXPECT_NE(LastSocketError(), 0);
    NetClose(refused);
    NetCleanup();
}

}  // namespace

namespace {

// Arrival stamps order records by when the system received them, whatever
// order they are read in; a peek leaves the bytes and tells the stamp the
// receive then gives. Windows stamps only what is read, and peeks nothing.
TEST(NetReceiveStamped, StampsTellTheOrderOfArrivalNotOfReading) {
    LoopbackPair first;
    LoopbackPair second;
    for (LoopbackPair* pair : {&first, &second}) ASSERT_TRUE(NetPrepareServerSocket(pair->receiver));
    // Linux turns its stamping on a moment after the first socket asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    char record[1880] = {'a'};
    ASSERT_TRUE(NetSendAll(first.sender, record, sizeof(record)));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(NetSendAll(second.sender, record, sizeof(record)));
    ASSERT_TRUE(NetWaitReadable(first.receiver, 5000));
    ASSERT_TRUE(NetWaitReadable(second.receiver, 5000));
    char scratch[sizeof(record)];
    int64_t peeked = 0;
    bool peeks = NetPeekArrival(first.receiver, scratch, sizeof(scratch), peeked);
    EXPECT_FALSE(NetPeekArrival(first.receiver, scratch, sizeof(scratch) + 1, peeked)) << "more than is waiting";
    if (!peeks) GTEST_SKIP() << "this system stamps records only as they are read";

    char received[sizeof(record)];
    int64_t secondArrival = 0;
    int64_t firstArrival = 0;
    ASSERT_EQ(NetReceiveStamped(second.receiver, received, sizeof(received), secondArrival), 1880);
    ASSERT_EQ(NetReceiveStamped(first.receiver, received, sizeof(received), firstArrival), 1880);
    EXPECT_EQ(firstArrival, peeked);
    EXPECT_LT(firstArrival, secondArrival);
    EXPECT_EQ(received[0], 'a');
}

}  // namespace
