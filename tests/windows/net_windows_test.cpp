// The Windows Sockets half of platform/net and the socket endpoint on it:
// Windows' own error numbers after "에러 : ", an exclusively held port and
// the tuning of connected sockets. The socket core both systems share is
// tested in tests/platform on both.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "platform/net/net.h"
#include "shared/socket_endpoint.h"
#include "tests/support/captured_console.h"
#include "tests/support/loopback_socket_address.h"
#include "tests/support/loopback_pair.h"

namespace {

class Endpoint : public SocketEndpoint {
public:
    SocketHandle Handle() const { return socket; }
};

std::string ErrorLine(int number) { return "에러 : " + std::to_string(number) + "\n"; }

int IntOption(SOCKET socket, int level, int name) {
    int value = 0;
    int length = sizeof(value);
    getsockopt(socket, level, name, reinterpret_cast<char*>(&value), &length);
    return value;
}

// A refused connection fails with the number Windows itself has for it;
// names are the resolver's, tested with the table addresses.
TEST(WindowsEndpoint, ARefusedConnectPrintsWindowsErrorNumber) {
    CapturedConsole console;
    Endpoint client;
    client.SetServiceType(SERVICE_CLIENT);
    EXPECT_EQ(client.Connect(LoopbackSocketAddress(FreshPort())), INVALID_SOCKET_HANDLE);
    EXPECT_EQ(console.Text(), ErrorLine(WSAECONNREFUSED));
}

// Held exclusively: a second server cannot take the port from a running one,
// and one started after it has gone binds at once.
TEST(WindowsEndpoint, APortIsHeldByOneServerAndFreeAgainAfterIt) {
    CapturedConsole console;
    int port = FreshPort();
    {
        Endpoint first;
        first.SetServiceType(SERVICE_SERVER);
        ASSERT_TRUE(first.Bind(port));
        ASSERT_TRUE(first.Listen(4));
        Endpoint second;
        second.SetServiceType(SERVICE_SERVER);
        EXPECT_FALSE(second.Bind(port));
        // Windows has WSAEACCES for a port held exclusively; wine says WSAEADDRINUSE.
        std::string refusal = console.Text();
        EXPECT_TRUE(refusal == ErrorLine(WSAEACCES) || refusal == ErrorLine(WSAEADDRINUSE)) << refusal;

        // The server ends a connection first, which leaves it waiting in
        // TIME_WAIT on the server's port.
        Endpoint client;
        client.SetServiceType(SERVICE_CLIENT);
        EXPECT_EQ(client.Connect(LoopbackSocketAddress(port)), client.Handle());
        SocketAddress peer{};
        SocketHandle accepted = NetAccept(first.Handle(), peer);
        ASSERT_NE(accepted, INVALID_SOCKET_HANDLE);
        NetClose(accepted);
    }
    Endpoint restarted;
    restarted.SetServiceType(SERVICE_SERVER);
    EXPECT_TRUE(restarted.Bind(port));
}

struct WordsCase {
    int number;
    const char* words;
};

// Windows' own numbers have the words Linux's have; a pipe keeps the number.
TEST(WindowsEndpoint, ATerminalReadsWindowsErrorNumbersInWords) {
    const WordsCase cases[] = {
        {WSAECONNREFUSED, "그 주소와 포트에서 받는 서버가 없습니다"},
        {WSAENETUNREACH, "그 네트워크로 갈 길이 없습니다. 네트워크 연결을 확인하세요"},
        {WSAEHOSTUNREACH, "그 컴퓨터에 닿지 않습니다. 주소와 네트워크를 확인하세요"},
        {WSAETIMEDOUT, "상대가 제때 응답하지 않았습니다"},
        {WSAEADDRINUSE, "포트를 이미 다른 프로그램이 쓰고 있습니다"},
        {WSAEACCES, "포트를 열 수 없습니다. 다른 프로그램이 쓰거나 권한이 없습니다"},
        {WSAECONNRESET, "상대가 연결을 갑자기 끊었습니다"},
        {WSAESHUTDOWN, "연결이 이미 닫혔습니다"},
    };
    for (const WordsCase& test : cases) {
        SCOPED_TRACE(test.number);
        for (bool terminal : {false, true}) {
            CapturedConsole console(terminal);
            PrintSocketError(test.number);
            std::string worded = "에러 : " + std::to_string(test.number) + " - " + test.words + "\n";
            EXPECT_EQ(console.Text(), terminal ? worded : ErrorLine(test.number));
        }
    }
}

TEST(WindowsNet, ConnectedSocketsHaveNoDelayAndKeepalive) {
    ASSERT_EQ(NetStartup(), 0);
    SocketHandle listening = NetCreateTcpSocket();
    int port = FreshPort();
    ASSERT_TRUE(NetBindAny(listening, port));
    ASSERT_TRUE(NetListen(listening, 1));
    SocketHandle client = NetCreateTcpSocket();
    SocketAddress address{};
    address.family = NET_FAMILY_IPV4;
    address.port = NetPortToNetworkOrder(port);
    ASSERT_TRUE(NetParseDottedAddress("127.0.0.1", address.ipv4));
    ASSERT_TRUE(NetConnect(client, address));
    SocketAddress peer{};
    SocketHandle accepted = NetAccept(listening, peer);
    ASSERT_NE(accepted, INVALID_SOCKET_HANDLE);
    EXPECT_EQ(peer.ipv4, address.ipv4);
    for (SocketHandle socket : {client, accepted}) {
        EXPECT_NE(IntOption(socket, IPPROTO_TCP, TCP_NODELAY), 0);
        EXPECT_NE(IntOption(socket, SOL_SOCKET, SO_KEEPALIVE), 0);
        NetClose(socket);
    }
    NetClose(listening);
    NetCleanup();
}

}  // namespace
