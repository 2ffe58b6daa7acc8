// Both ends of a TCP connection over 127.0.0.1 on a port the system picks,
// for the tests of the socket layer (the end under test is a socket of the
// platform's, the other one is driven with the system's own calls) and of the
// server's sessions, which take both ends over.
// loopback_pair.cpp is the Linux side, the other the Windows one.
#pragma once

#include <cstddef>
#include <string>

#include "platform/net/net.h"

class LoopbackPair {
public:
    LoopbackPair();
    ~LoopbackPair();
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    // The system's own receive on `receiver`: bytes read, 0 at an orderly
    // close, below 0 on failure.
    long long ReceiveRaw(char* buffer, size_t size);
    bool SendRaw(const std::string& bytes);
    // The sender's side says it sends no more.
    void EndSending();
    void CloseReceiver();

    SocketHandle sender = INVALID_SOCKET_HANDLE;
    SocketHandle receiver = INVALID_SOCKET_HANDLE;
};

// A port on 127.0.0.1 that a socket bound a moment ago and has let go again.
int FreshPort();

// What LastSocketError() says after a blocking send ran out of time: each
// system has its own number for it.
int SendTimedOutError();
