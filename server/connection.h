// One accepted connection as the server holds it: the socket, the record
// being received, and the output the socket has not taken yet. A send never
// waits for the peer: what does not fit now is queued here and written by the
// SendFlusher as the socket drains. A peer whose queue grows past a cap, or
// whose oldest queued byte waits too long, has failed like any broken
// connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/net/net.h"
#include "shared/game_message.h"

class SendFlusher;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t QUEUE_LIMIT_BYTES = 256 * 1024;
    static constexpr std::chrono::seconds OLDEST_BYTE_LIMIT{10};

    // Puts the socket into non-blocking mode for good. At most `queueLimit`
    // bytes wait for the socket, none of them longer than `oldestByteLimit`.
    Connection(SocketHandle socket, SendFlusher& flusher, size_t queueLimit = QUEUE_LIMIT_BYTES,
               Clock::duration oldestByteLimit = OLDEST_BYTE_LIMIT);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SocketHandle Socket() const { return socket; }

    // Sends what the socket takes now and queues the rest. False when the
    // connection has failed, now or before; FailureError() says why.
    bool Send(const GameMessage& message);
    // Waits, without any lock of the server, until one whole record has
    // arrived. False on failure or close (LastSocketError() then says why).
    bool Receive(GameMessage& message);
    // The flusher's turn: writes queued bytes the socket takes now and checks
    // the age of the oldest one. True while output is still queued.
    bool Flush();

    bool HasFailed();
    int FailureError();
    size_t QueuedBytes();
    // Whoever notices the end first: true exactly once. Both under the
    // server's lock.
    bool MarkDeparted();
    bool HasDeparted() const { return departed; }
    // The connection's own session is done with it: nothing is written any
    // more and the socket is closed.
    void Close();

private:
    struct QueuedRecord {
        GameMessage bytes;
        size_t sent;
        Clock::time_point queuedAt;
    };

    // Under `lock`.
    bool WriteQueued();
    void Fail(int errorNumber);
    bool OldestWaitedTooLong(Clock::time_point now) const;

    const SocketHandle socket;
    SendFlusher& flusher;
    const size_t queueLimit;
    const Clock::duration oldestByteLimit;
    GameMessage incoming;
    size_t incomingLength = 0;
    bool departed = false;  // under the server's lock

    std::mutex lock;
    std::deque<QueuedRecord> queue;
    size_t queuedBytes = 0;
    bool watched = false;  // the flusher holds this connection
    bool failed = false;
    bool closed = false;
    int failureError = 0;
};
