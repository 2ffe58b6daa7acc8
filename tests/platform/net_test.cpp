#include "platform/net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A loopback connection whose receiving end never reads.
struct StalledConnection {
    StalledConnection() {
        int listening = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        listen(listening, 1);
        sender = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        receiver = accept(listening, nullptr, nullptr);
        close(listening);
    }
    ~StalledConnection() {
        close(sender);
        if (receiver >= 0) close(receiver);
    }
    int sender;
    int receiver;
};

// The bound is on time without progress: a send that got part of the data
// out before the peer's window closed must not wait the bound a second time.
TEST(NetSendAll, AStalledPeerFailsTheSendAfterOneTimeout) {
    StalledConnection connection;
    const int timeoutMilliseconds = 1000;
    NetSetSendTimeout(connection.sender, timeoutMilliseconds);
    std::vector<char> data(64 * 1024 * 1024, 'x');
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(NetSendAll(connection.sender, data.data(), data.size()));
    EXPECT_EQ(LastSocketError(), EAGAIN);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LT(waited.count(), 2 * timeoutMilliseconds) << "waited the bound twice";
}

TEST(NetSendAll, ATimeoutLeavesPromptSendsAlone) {
    StalledConnection connection;
    NetSetSendTimeout(connection.sender, 1000);
    char record[1880] = {};
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(NetSendAll(connection.sender, record, sizeof(record)));
}

// The server's send path: a full socket takes nothing and reports no error,
// it says when it drains, and a failed peer is reported by the send.
TEST(NetSendSome, AFullSocketTakesNothingUntilItDrains) {
    StalledConnection connection;
    ASSERT_TRUE(NetSetNonBlocking(connection.sender));
    std::vector<char> data(1 << 20, 'x');
    long long total = 0;
    for (long long sent; (sent = NetSendSome(connection.sender, data.data(), data.size())) > 0;) total += sent;
    EXPECT_GT(total, 0);
    EXPECT_EQ(NetSendSome(connection.sender, data.data(), data.size()), 0);
    bool writable = true;
    EXPECT_EQ(NetWaitWritable(&connection.sender, &writable, 1, 50), 0);
    EXPECT_FALSE(writable);

    std::vector<char> sink(1 << 20);
    for (long long drained = 0; drained < total;) {
        ssize_t got = recv(connection.receiver, sink.data(), sink.size(), 0);
        ASSERT_GT(got, 0);
        drained += got;
    }
    EXPECT_EQ(NetWaitWritable(&connection.sender, &writable, 1, 5000), 1);
    EXPECT_TRUE(writable);
    EXPECT_GT(NetSendSome(connection.sender, data.data(), data.size()), 0);
}

TEST(NetSendSome, AClosedPeerFailsTheSend) {
    StalledConnection connection;
    ASSERT_TRUE(NetSetNonBlocking(connection.sender));
    close(connection.receiver);
    connection.receiver = -1;
    char record[1880] = {};
    long long sent = 0;
    for (int i = 0; i < 100 && sent >= 0; ++i) sent = NetSendSome(connection.sender, record, sizeof(record));
    EXPECT_EQ(sent, -1);
    EXPECT_NE(LastSocketError(), 0);
}

TEST(NetReceiveSome, NothingYetIsNotAFailureAndACloseIs) {
    StalledConnection connection;
    ASSERT_TRUE(NetSetNonBlocking(connection.receiver));
    char buffer[16];
    EXPECT_EQ(NetReceiveSome(connection.receiver, buffer, sizeof(buffer)), 0);
    ASSERT_EQ(send(connection.sender, "abc", 3, 0), 3);
    ASSERT_TRUE(NetWaitReadable(connection.receiver, 5000));
    EXPECT_EQ(NetReceiveSome(connection.receiver, buffer, sizeof(buffer)), 3);
    shutdown(connection.sender, SHUT_WR);
    ASSERT_TRUE(NetWaitReadable(connection.receiver, 5000));
    EXPECT_EQ(NetReceiveSome(connection.receiver, buffer, sizeof(buffer)), -1);
    EXPECT_EQ(LastSocketError(), 0);
}

}  // namespace
