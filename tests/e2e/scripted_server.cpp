/*
 * Lets a test act out the server side over blocking sockets. Listen comes first, then Accept, then
 * sends and receives on the accepted connection. Records travel as the raw bytes of a GameMessage,
 * with their fixed size as the only framing. After CloseConnection the same listening socket can
 * accept again.
 */
#include "tests/e2e/scripted_server.h"

#include "tests/e2e/e2e_support.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Takes a point in time rather than a duration, so repeated waits share one limit. A closed peer
// also counts as readable; the recv that follows reports it.
bool WaitReadable(int fd, Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, static_cast<int>(left)) == 1;
}

}  // namespace

ScriptedServer::~ScriptedServer() {
    CloseConnection();
    if (listening >= 0) close(listening);
}

bool ScriptedServer::Listen(int port) {
    listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int reuse = 1;
    // Lets bind succeed while connections of an earlier test on this port are still in TIME_WAIT.
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address = LoopbackAddress(port);
    return bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(listening, 4) == 0;
}

bool ScriptedServer::Accept(int milliseconds) {
    if (!WaitReadable(listening, Clock::now() + std::chrono::milliseconds(milliseconds))) return false;
    connection = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    return connection >= 0;
}

bool ScriptedServer::Send(const GameMessage& message) {
    // With MSG_NOSIGNAL a client that has gone makes this return false instead of killing the test
    // with SIGPIPE.
    return send(connection, &message, sizeof(message), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(message));
}

bool ScriptedServer::Receive(GameMessage& message, int milliseconds) {
    // One deadline covers the whole record, so bytes that trickle in do not extend the wait.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    char* next = reinterpret_cast<char*>(&message);
    size_t left = sizeof(message);
    while (left > 0) {
        if (!WaitReadable(connection, deadline)) return false;
        ssize_t got = recv(connection, next, left, 0);
        // 0 means the client closed; `message` may then be partly overwritten.
        if (got <= 0) return false;
        next += got;
        left -= static_cast<size_t>(got);
    }
    return true;
}

bool ScriptedServer::SendTogether(std::initializer_list<GameMessage> messages) {
    std::string bytes;
    for (const GameMessage& message : messages) bytes.append(reinterpret_cast<const char*>(&message), sizeof(message));
    return send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void ScriptedServer::CloseConnection() {
    if (connection >= 0) close(connection);
    // Keeps the destructor from closing a descriptor number that may have been reused since.
    connection = -1;
}
