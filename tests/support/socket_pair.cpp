/*
 * Owns both descriptors of one socketpair call; each stays -1 if it fails, and the closing code
 * passes over it.
 */
#include "tests/support/socket_pair.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

SocketPair::SocketPair() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        ADD_FAILURE() << "socketpair: " << std::strerror(errno);
        return;
    }
    server = ends[0];
    peer = ends[1];
}

SocketPair::~SocketPair() {
    ClosePeer();
    if (server >= 0) close(server);
}

void SocketPair::ClosePeer() {
    if (peer >= 0) close(peer);
    // Keeps the destructor from closing a number the system may have given out again.
    peer = -1;
}
