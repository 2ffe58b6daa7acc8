/*
 * Makes connected TCP socket pairs and unused port numbers on the loopback address for Windows
 * tests. Binding to port 0 lets the system choose a port, which BoundPort reads back for
 * connecting or returning. A pair needs Winsock running throughout: its session member starts
 * before the constructor body opens sockets and ends after the destructor body closes them.
 */
#include "tests/windows/loopback_pair.h"

#include <gtest/gtest.h>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    return address;
}

int BoundPort(SOCKET socket) {
    sockaddr_in address{};
    int length = sizeof(address);
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace

WinsockSession::WinsockSession() {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
}

WinsockSession::~WinsockSession() { WSACleanup(); }

LoopbackPair::LoopbackPair() {
    SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    listen(listening, 1);
    address = Loopback(BoundPort(listening));
    // One thread can play both ends: the listening socket's backlog completes the connect before
    // accept is called.
    sender = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    receiver = accept(listening, nullptr, nullptr);
    EXPECT_NE(receiver, INVALID_SOCKET);
    closesocket(listening);
}

LoopbackPair::~LoopbackPair() {
    closesocket(sender);
    CloseReceiver();
}

// A test may close this end early; resetting the handle keeps the destructor from closing it
// twice.
void LoopbackPair::CloseReceiver() {
    if (receiver != INVALID_SOCKET) closesocket(receiver);
    receiver = INVALID_SOCKET;
}

int FreshPort() {
    // Declared first so that Winsock is up before the probe is created.
    WinsockSession session;
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    int port = BoundPort(probe);
    closesocket(probe);
    return port;
}
