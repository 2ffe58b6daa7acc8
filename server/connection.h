// One accepted connection as the server holds it: the socket, the record
// being received, and the output the socket has not taken yet. A send never
// waits for the peer: what does not fit now is queued here and written by the
// SendFlusher as the socket drains. A peer whose queue grows past a cap, or
// whose oldest queued byte waits too long, has failed like any broken
// connection. A record must arrive whole within a while of its first byte,
// and a connection must join within a while of being opened.
#pragma once

#include <atomic>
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
    // A person's network, however slow, delivers 1880 bytes in far less.
    static constexpr std::chrono::seconds WHOLE_RECORD_LIMIT{60};
    // Time enough to type a name at the prompt of a client that connected
    // before asking for it.
    static constexpr std::chrono::seconds JOIN_LIMIT{60};

    struct Limits {
        // At most `queueBytes` wait for the socket, none of them longer than
        // `oldestByte`.
        size_t queueBytes = QUEUE_LIMIT_BYTES;
        Clock::duration oldestByte = OLDEST_BYTE_LIMIT;
        // From the first byte of a record to its last.
        Clock::duration wholeRecord = WHOLE_RECORD_LIMIT;
        // From the connection's start to its join.
        Clock::duration join = JOIN_LIMIT;
    };

    // Puts the socket into non-blocking mode for good.
    Connection(SocketHandle socket, SendFlusher& flusher, Limits limits);
    Connection(SocketHandle socket, SendFlusher& flusher);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SocketHandle Socket() const { return socket; }

    // Sends what the socket takes now and queues the rest. False when the
    // connection has failed, now or before; FailureError() says why.
    bool Send(const GameMessage& message);
    // Waits, without any lock of the server, until one whole record has
    // arrived. False on failure, close or a limit of time (ReceiveError()
    // then says why).
    bool Receive(GameMessage& message);
    int ReceiveError() const { return receiveError; }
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
    // The connection has taken a seat: it no longer has to join in time,
    // and its records are no longer only joins.
    void MarkJoined() { joined = true; }
    bool HasJoined() const { return joined; }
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
    // How long a receive may still wait: -1 without limit, 0 when the time
    // is up.
    int MillisecondsLeft(Clock::time_point now) const;

    const SocketHandle socket;
    SendFlusher& flusher;
    const Limits limits;
    const Clock::time_point openedAt;
    std::atomic<bool> joined{false};
    // The session's thread alone.
    GameMessage incoming;
    size_t incomingLength = 0;
    Clock::time_point recordStartedAt;
    int receiveError = 0;
    bool departed = false;  // under the server's lock

    std::mutex lock;
    std::deque<QueuedRecord> queue;
    size_t queuedBytes = 0;
    bool watched = false;  // the flusher holds this connection
    bool failed = false;
    bool closed = false;
    int failureError = 0;
};
