/*
 * Builds the connected TCP pair with Windows Sockets: a temporary listener on a port the system
 * picks, a connect, then an accept, all on one thread. Windows Sockets must be started before the
 * first socket call and stay up until the last socket is closed, so the pair starts them in its
 * constructor and releases them at the end of its destructor. WSAStartup calls are counted, so
 * pairs and sessions may overlap as long as each start has its cleanup.
 */
#include "tests/support/loopback_pair.h"

#include <winsock2.h>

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

// Windows Sockets started for as long as the object lives.
struct WinsockSession {
    WinsockSession() {
        WSADATA data;
        EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    ~WinsockSession() { WSACleanup(); }
};

}  // namespace

// Windows Sockets are started for as long as the pair lives.
LoopbackPair::LoopbackPair() {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    listen(listening, 1);
    address = Loopback(BoundPort(listening));
    sender = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The handshake completes in the listen queue, so connect returns before accept is called.
    EXPECT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    receiver = accept(listening, nullptr, nullptr);
    EXPECT_NE(receiver, INVALID_SOCKET);
    closesocket(listening);
}

LoopbackPair::~LoopbackPair() {
    closesocket(sender);
    CloseReceiver();
    WSACleanup();
}

long long LoopbackPair::ReceiveRaw(char* buffer, size_t size) {
    // Winsock takes and returns lengths as int, hence the casts from size_t here and in SendRaw.
    return recv(receiver, buffer, static_cast<int>(size), 0);
}

bool LoopbackPair::SendRaw(const std::string& bytes) {
    return send(sender, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
}

void LoopbackPair::EndSending() { shutdown(sender, SD_SEND); }

void LoopbackPair::CloseReceiver() {
    // SOCKET is unsigned, so a test for a value below zero would never be true; the comparison has
    // to be with INVALID_SOCKET. Resetting the handle lets the destructor call this again.
    if (receiver != INVALID_SOCKET) closesocket(receiver);
    receiver = INVALID_SOCKET_HANDLE;
}

int FreshPort() {
    // A caller may have no pair alive, so this starts Windows Sockets itself. Declared first, the
    // session ends after the probe is closed.
    WinsockSession session;
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    int port = BoundPort(probe);
    closesocket(probe);
    return port;
}

int SendTimedOutError() { return WSAETIMEDOUT; }
