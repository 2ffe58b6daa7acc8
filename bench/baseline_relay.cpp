/*
 * Passes each record received on one connection to the earliest connections, its sender included
 * when it is among them. The acceptor thread files each new connection and starts its reader, and
 * each reader hands its records to Broadcast. Those threads and WaitForConnections share the
 * connection list under one lock, while Stop reads it without the lock once the acceptor has
 * ended.
 */
#include "bench/baseline_relay.h"

#include <chrono>

#include "bench/bench_host.h"
#include "shared/game_message.h"

namespace {
constexpr int LISTEN_BACKLOG = 1024;

// The server answers a plain flip with two records, a snapshot and the turn
// notice; the baseline answers a turn record with two copies of it.
int CopiesFor(const GameMessage& record) { return record.type == MSG_TURN ? 2 : 1; }
}  // namespace

BaselineRelay::~BaselineRelay() { Stop(); }

bool BaselineRelay::Start(int port) {
    listening = ListenOnLoopback(port, LISTEN_BACKLOG);
    if (listening == INVALID_SOCKET_HANDLE) return false;
    acceptor = std::thread(&BaselineRelay::AcceptLoop, this);
    return true;
}

bool BaselineRelay::WaitForConnections(size_t count, int milliseconds) {
    std::unique_lock<std::mutex> held(lock);
    return accepted.wait_for(held, std::chrono::milliseconds(milliseconds),
                             [this, count] { return connections.size() >= count; });
}

void BaselineRelay::Stop() {
    // A second call, such as the destructor's after an explicit Stop, ends here, as does one after
    // a failed Start.
    if (listening == INVALID_SOCKET_HANDLE) return;
    NetShutdown(listening);  // wakes the acceptor
    // With the acceptor gone the lists no longer grow, so the loops below need no lock. Holding it
    // while joining could deadlock with a reader waiting in Broadcast.
    acceptor.join();
    for (SocketHandle connection : connections) NetShutdown(connection);
    for (std::thread& reader : readers) reader.join();
    // Closed only after the readers have ended, so that no reader uses a descriptor number the
    // system has already given out again.
    for (SocketHandle connection : connections) NetClose(connection);
    NetClose(listening);
    listening = INVALID_SOCKET_HANDLE;
    connections.clear();
    readers.clear();
}

void BaselineRelay::AcceptLoop() {
    for (;;) {
        SocketAddress peer{};
        SocketHandle connection = NetAccept(listening, peer);  // sets TCP_NODELAY, like the server
        if (connection == INVALID_SOCKET_HANDLE) return;
        std::lock_guard<std::mutex> held(lock);
        connections.push_back(connection);
        readers.emplace_back(&BaselineRelay::RelayFrom, this, connection);
        accepted.notify_all();
    }
}

void BaselineRelay::RelayFrom(SocketHandle source) {
    GameMessage record;
    while (NetReceiveAll(source, &record, MESSAGE_SIZE)) Broadcast(&record, CopiesFor(record));
}

void BaselineRelay::Broadcast(const void* record, int copies) {
    std::lock_guard<std::mutex> held(lock);
    size_t targets = connections.size() < BASELINE_TARGETS ? connections.size() : BASELINE_TARGETS;
    for (int copy = 0; copy < copies; ++copy) {
        for (size_t target = 0; target < targets; ++target) NetSendAll(connections[target], record, MESSAGE_SIZE);
    }
}
