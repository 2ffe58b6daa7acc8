/*
 * Runs SocketEndpoint against real sockets on the local machine and compares both its results and
 * the exact console lines it prints. The first tests cover the role, which decides whether an
 * endpoint may bind and listen or connect. The next ones cover ports in use, restarts, refused
 * connections and the options of a finished connection. The last two check the wording of socket
 * errors. HeldPort supplies port numbers, either kept occupied or released for a server to take.
 */
#include "shared/socket_endpoint.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/error_words.h"
#include "tests/support/captured_console.h"
#include "tests/support/loopback_socket_address.h"

namespace {

// Opens the inherited role, socket and address to the tests and keeps the base constructors.
class Endpoint : public SocketEndpoint {
public:
    using SocketEndpoint::SocketEndpoint;
    int Role() const { return serviceType; }
    SocketHandle Handle() const { return socket; }
    const SocketAddress& Address() const { return address; }
};

const char* const WRONG_ROLE = "에러 : 서비스 타입 설정이 잘못되어있습니다\n";

// A port that a socket of ours holds, bound but not listening.
class HeldPort {
public:
    HeldPort() {
        holder = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        // Binding to port 0 lets the system pick an unused port; getsockname then reads back which
        // one, in network byte order.
        EXPECT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof(any)), 0);
        socklen_t length = sizeof(any);
        getsockname(holder, reinterpret_cast<sockaddr*>(&any), &length);
        port = ntohs(any.sin_port);
    }
    ~HeldPort() { close(holder); }
    int holder;
    int port;
};

std::string SocketErrorLine(int number) { return "에러 : " + std::to_string(number) + "\n"; }

TEST(SocketEndpoint, TheFirstRoleStaysAndZeroLeavesItUnset) {
    CapturedConsole console;
    Endpoint endpoint;
    EXPECT_EQ(endpoint.Role(), SERVICE_NONE);
    // The socket exists from construction on, before any role is set.
    EXPECT_NE(endpoint.Handle(), INVALID_SOCKET_HANDLE);
    endpoint.SetServiceType(SERVICE_NONE);
    endpoint.SetServiceType(SERVICE_CLIENT);
    endpoint.SetServiceType(SERVICE_CLIENT);
    endpoint.SetServiceType(SERVICE_SERVER);
    EXPECT_EQ(endpoint.Role(), SERVICE_CLIENT);
    // Only the last two calls print: SERVICE_NONE passes silently, the first SERVICE_CLIENT is
    // taken, and even repeating the same role is refused.
    EXPECT_EQ(console.Text(), std::string("에러 : 서비스 타입을 재설정 할수 없습니다\n") +
                                  "에러 : 서비스 타입을 재설정 할수 없습니다\n");
}

TEST(SocketEndpoint, EachOperationRefusesTheWrongRoleWithoutASocketCall) {
    struct Case {
        int role;
        bool bindAllowed;
        bool connectAllowed;
    };
    const Case cases[] = {
        {SERVICE_NONE, false, false},
        {SERVICE_SERVER, true, false},
        {SERVICE_CLIENT, false, true},
        {7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        CapturedConsole console;
        // Makes a forbidden call visible: a Bind that reached the system would fail on this port
        // and print a socket error instead of the role line.
        HeldPort held;
        Endpoint endpoint;
        endpoint.SetServiceType(c.role);
        std::string expected;
        if (!c.bindAllowed) {
            EXPECT_FALSE(endpoint.Bind(held.port));
            EXPECT_FALSE(endpoint.Listen(4));
            // One line for Bind and one for Listen. Role 7 therefore expects three lines in all
            // with Connect, and SERVICE_CLIENT expects two.
            expected += std::string(WRONG_ROLE) + WRONG_ROLE;
        }
        if (!c.connectAllowed) {
            EXPECT_EQ(endpoint.Connect(LoopbackSocketAddress(held.port)), -1);
            expected += WRONG_ROLE;
            // No connect was tried: the socket is still unconnected.
            sockaddr_in peer{};
            socklen_t length = sizeof(peer);
            EXPECT_NE(getpeername(endpoint.Handle(), reinterpret_cast<sockaddr*>(&peer), &length), 0);
        }
        EXPECT_EQ(console.Text(), expected);
    }
}

TEST(SocketEndpoint, BindOnAHeldPortFailsWithTheSocketErrorLine) {
    CapturedConsole console;
    HeldPort held;
    Endpoint endpoint;
    endpoint.SetServiceType(SERVICE_SERVER);
    EXPECT_FALSE(endpoint.Bind(held.port));
    EXPECT_EQ(console.Text(), SocketErrorLine(EADDRINUSE));
}

TEST(SocketEndpoint, ARestartedServerBindsAtOnceButNotBesideARunningOne) {
    CapturedConsole console;
    HeldPort free;
    int port = free.port;
    close(free.holder);
    // Keeps the destructor from closing this number again, by which time another socket may have
    // been given it.
    free.holder = -1;
    {
        Endpoint first;
        first.SetServiceType(SERVICE_SERVER);
        ASSERT_TRUE(first.Bind(port));
        // Listening comes before the second Bind because Linux can let two sockets with address
        // reuse share a port while neither listens.
        ASSERT_TRUE(first.Listen(4));
        Endpoint second;
        second.SetServiceType(SERVICE_SERVER);
        EXPECT_FALSE(second.Bind(port));
        // The server's side closes first, which leaves the port in TIME_WAIT.
        Endpoint client;
        client.SetServiceType(SERVICE_CLIENT);
        ASSERT_NE(client.Connect(LoopbackSocketAddress(port)), -1);
        int accepted = accept(first.Handle(), nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        // Closed while the client is still open, so the server's side is the one that closes
        // first. The short sleep lets the close reach the client before the end of the block
        // closes the client's socket and the listener.
        close(accepted);
        usleep(10000);
    }
    Endpoint restarted;
    restarted.SetServiceType(SERVICE_SERVER);
    EXPECT_TRUE(restarted.Bind(port));
    EXPECT_TRUE(restarted.Listen(4));
    // The single line comes from the second endpoint; the restarted one must add nothing.
    EXPECT_EQ(console.Text(), SocketErrorLine(EADDRINUSE));
}

TEST(SocketEndpoint, ARefusedConnectPrintsTheSocketErrorLine) {
    CapturedConsole console;
    HeldPort held;  // nobody listens on it
    Endpoint endpoint;
    endpoint.SetServiceType(SERVICE_CLIENT);
    // The port is bound, so no other program can start listening on it during the test.
    EXPECT_EQ(endpoint.Connect(LoopbackSocketAddress(held.port)), -1);
    EXPECT_EQ(console.Text(), SocketErrorLine(ECONNREFUSED));
}

TEST(SocketEndpoint, ConnectFillsTheAddressAndTunesTheConnection) {
    CapturedConsole console;
    Endpoint server;
    HeldPort free;
    int port = free.port;
    close(free.holder);
    free.holder = -1;
    server.SetServiceType(SERVICE_SERVER);
    ASSERT_TRUE(server.Bind(port));
    ASSERT_TRUE(server.Listen(4));
    Endpoint client;
    client.SetServiceType(SERVICE_CLIENT);
    // Success returns the endpoint's own socket, not a new one.
    ASSERT_EQ(client.Connect(LoopbackSocketAddress(port)), client.Handle());
    EXPECT_EQ(client.Address().family, AF_INET);
    // Port and address are kept in network byte order, hence htons and htonl.
    EXPECT_EQ(client.Address().port, htons(port));
    EXPECT_EQ(client.Address().ipv4, htonl(INADDR_LOOPBACK));
    int value = 0;
    socklen_t length = sizeof(value);
    getsockopt(client.Handle(), IPPROTO_TCP, TCP_NODELAY, &value, &length);
    EXPECT_EQ(value, 1);
    getsockopt(client.Handle(), SOL_SOCKET, SO_KEEPALIVE, &value, &length);
    EXPECT_EQ(value, 1);
    getsockopt(client.Handle(), IPPROTO_TCP, TCP_KEEPIDLE, &value, &length);
    // `value` is reused for each option, so the idle time and the interval are saved before the
    // probe count overwrites them.
    int idle = value;
    getsockopt(client.Handle(), IPPROTO_TCP, TCP_KEEPINTVL, &value, &length);
    int interval = value;
    getsockopt(client.Handle(), IPPROTO_TCP, TCP_KEEPCNT, &value, &length);
    // A silent peer is given up after the idle time plus all unanswered probes. An idle time of 30
    // s with 6 probes 10 s apart gives 90 and would just pass.
    EXPECT_LE(idle + interval * value, 90);
    EXPECT_EQ(console.Text(), "");
}

struct WordsCase {
    int number;
    const char* words;  // nullptr: the number stands alone
};

// A terminal reads what the number means beside it; a pipe or a file keeps
// the bare number, and a number without words stays bare everywhere.
TEST(SocketEndpoint, ATerminalReadsTheErrorInWordsAPipeKeepsTheNumber) {
    const WordsCase cases[] = {
        {ECONNREFUSED, "그 주소와 포트에서 받는 서버가 없습니다"},
        {ENETUNREACH, "그 네트워크로 갈 길이 없습니다. 네트워크 연결을 확인하세요"},
        {EHOSTUNREACH, "그 컴퓨터에 닿지 않습니다. 주소와 네트워크를 확인하세요"},
        {ETIMEDOUT, "상대가 제때 응답하지 않았습니다"},
        {EADDRINUSE, "포트를 이미 다른 프로그램이 쓰고 있습니다"},
        {ECONNRESET, "상대가 연결을 갑자기 끊었습니다"},
        {EPIPE, "연결이 이미 닫혔습니다"},
        {0, nullptr},
        {ENOENT, nullptr},
    };
    for (const WordsCase& test : cases) {
        SCOPED_TRACE(test.number);
        std::string bare = SocketErrorLine(test.number);
        // On Linux EPIPE is 32, so a terminal line starts "에러 : 32 - " and goes on with the words,
        // while a pipe gets "에러 : 32" alone. Rows with nullptr expect the bare line in both
        // passes.
        std::string worded = test.words == nullptr ? bare
                                                   : "에러 : " + std::to_string(test.number) + " - " + test.words + "\n";
        for (bool terminal : {false, true}) {
            // A new capture for each pass, so the text holds one line and the terminal setting
            // fits it.
            CapturedConsole console(terminal);
            PrintSocketError(test.number);
            EXPECT_EQ(console.Text(), terminal ? worded : bare);
        }
    }
}

// Every CP949 byte here is a column: with the longest number either system
// has, each line of words still fits the 80-column console.
TEST(SocketEndpoint, EveryErrorInWordsFitsALine) {
    for (int number = 0; number < 200; ++number) {
        const char* words = SocketErrorWords(number);
        if (words == nullptr) continue;
        // The prefix takes 15 bytes in CP949, which leaves at most 64 for the words: 15 + 64 = 79,
        // one short of the full width.
        EXPECT_LT(std::strlen("에러 : 10065 - ") + std::strlen(words), 80u) << number << ": " << words;
    }
}

}  // namespace
