// The floor for any relay of this protocol on this machine: a thread per
// connection receives one whole record and, under one lock, sends it with
// blocking calls to the first four connections accepted. Connections after
// the fourth are read like the others, so idle ones cost what they cost a
// thread-per-connection server.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/net.h"

constexpr int BASELINE_TARGETS = 4;

class BaselineRelay {
public:
    BaselineRelay() = default;
    ~BaselineRelay();
    BaselineRelay(const BaselineRelay&) = delete;
    BaselineRelay& operator=(const BaselineRelay&) = delete;

    // Listens on 127.0.0.1:`port` and accepts on a thread of its own.
    bool Start(int port);
    // True once `count` connections have been accepted, false after `milliseconds`.
    bool WaitForConnections(size_t count, int milliseconds);
    void Stop();

private:
    void AcceptLoop();
    void RelayFrom(SocketHandle source);
    void Broadcast(const void* record, int copies);

    SocketHandle listening = INVALID_SOCKET_HANDLE;
    std::thread acceptor;
    // Serialises broadcasts, so that records never interleave on a target,
    // and guards the connection lists.
    std::mutex lock;
    std::condition_variable accepted;
    std::vector<SocketHandle> connections;
    std::vector<std::thread> readers;
};
