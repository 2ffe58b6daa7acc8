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
        close(receiver);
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

}  // namespace
