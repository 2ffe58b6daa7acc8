// Both ends of a TCP connection over 127.0.0.1 on a port the system picks,
// made with Windows Sockets for the tests of the Windows socket half.
#pragma once

#include <winsock2.h>

// Windows Sockets started for as long as the test runs.
class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
};

class LoopbackPair {
public:
    LoopbackPair();
    ~LoopbackPair();
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    void CloseReceiver();

    SOCKET sender = INVALID_SOCKET;
    SOCKET receiver = INVALID_SOCKET;

private:
    WinsockSession session;
};

// A port on 127.0.0.1 that a socket bound a moment ago and has let go again.
int FreshPort();
