/*
 * Builds a connected TCP pair on one thread: a temporary listener on a port the system picks, a
 * connect to it, then an accept. The raw calls then drive either end, and the receiver can be
 * closed early to play a peer that has gone. FreshPort uses the same address helpers to find a
 * port that was free a moment ago.
 */
#include "tests/support/loopback_pair.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int BoundPort(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace

LoopbackPair::LoopbackPair() {
    int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    listen(listening, 1);
    address = Loopback(BoundPort(listening));
    sender = socket(AF_INET, SOCK_STREAM, 0);
    // This returns before the accept because the kernel finishes the handshake in the listen
    // queue, so no second thread is needed.
    EXPECT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    receiver = accept(listening, nullptr, nullptr);
    EXPECT_GE(receiver, 0);
    // The accepted connection does not depend on the listener.
    close(listening);
}

LoopbackPair::~LoopbackPair() {
    close(sender);
    CloseReceiver();
}

long long LoopbackPair::ReceiveRaw(char* buffer, size_t size) { return recv(receiver, buffer, size, 0); }

bool LoopbackPair::SendRaw(const std::string& bytes) {
    return send(sender, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

// The receiver still gets the bytes under way and then reads 0, while the sender can go on
// receiving.
void LoopbackPair::EndSending() { shutdown(sender, SHUT_WR); }

void LoopbackPair::CloseReceiver() {
    if (receiver >= 0) close(receiver);
    receiver = INVALID_SOCKET_HANDLE;
}

int FreshPort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    int port = BoundPort(probe);
    // The port is not reserved after this, so a caller should bind it soon.
    close(probe);
    return port;
}

// Linux reports an expired SO_SNDTIMEO as EAGAIN.
int SendTimedOutError() { return EAGAIN; }
