/*
 * Holds a port with a plain TCP listener while a background thread accepts whoever connects and
 * sends each the greeting, if there is one. Accepted sockets are kept open in a list until
 * destruction. The thread is that list's sole user while it runs, so no lock guards it.
 */
#include "tests/e2e/other_program.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/e2e/e2e_support.h"

OtherProgram::OtherProgram(int port, std::string greeting) : greeting(std::move(greeting)) {
    int socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    setsockopt(socketHandle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address = LoopbackAddress(port);
    if (bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(socketHandle, 16) != 0) {
        // After a failure `listening` stays -1 and no thread starts, so Listening() is false.
        close(socketHandle);
        return;
    }
    listening = socketHandle;
    taking = std::thread([this] { TakeConnections(); });
}

OtherProgram::~OtherProgram() {
    stopping = true;
    // Join before closing, so that the thread cannot still be polling or adding descriptors.
    if (taking.joinable()) taking.join();
    for (int connection : connections) close(connection);
    if (listening >= 0) close(listening);
}

void OtherProgram::TakeConnections() {
    while (!stopping) {
        pollfd waiting{listening, POLLIN, 0};
        // The 50 ms limit bounds how long the destructor waits for `stopping` to be noticed.
        if (poll(&waiting, 1, 50) != 1) continue;
        int connection = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        connections.push_back(connection);
        // A peer that went away takes the rest of the bytes with it.
        if (!greeting.empty()) send(connection, greeting.data(), greeting.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}
