// A connected pair of local sockets (Linux): `server` is the end a session or
// a record holds, `peer` the player's end the test reads and writes. Unlike
// TCP, a send to it fails at once when the peer shuts its reading side, and
// its send buffer holds exactly what SO_SNDBUF says.
#pragma once

struct SocketPair {
    SocketPair();
    ~SocketPair();  // closes what is still open
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;
    void ClosePeer();

    int server = -1;
    int peer = -1;
};
