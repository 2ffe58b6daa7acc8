// One accepted connection as the server holds it: the socket, the record
// being received, and the output the socket has not taken yet. A send never
// waits for the peer: what does not fit now is queued here and written by the
// SendFlusher as the socket drains. A relayed chat is queued under serverLock
// and written once that is let go (Queue, then WriteNow), so that the
// handlings of several players write side by side instead of one after
// another; one writer at a time takes bytes out of the queue, outside the
// lock, and the others leave theirs to it. A peer whose queue grows past a cap, or
// whose oldest queued byte waits too long, has failed like any broken
// connection. A record must arrive whole within a while of its first byte,
// and a connection must join within a while of being opened.
//
// Who may touch what, one rule per group of members below: what is fixed at
// construction, any thread; the record being received, the connection's own
// session alone; the joined mark, written under serverLock and read by the
// session's receive; the arrival of a held record, written by the session
// and read by any thread; the output queue, under `lock`. Lock order: serverLock,
// then a Connection's lock, then the SendFlusher's (Send hands the flusher a
// connection under its own lock); the flusher takes a Connection's lock only
// with its own let go.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/net/net.h"
#include "server/annotated_mutex.h"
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

    // A record queued for several connections is held once.
    using SharedRecord = std::shared_ptr<const GameMessage>;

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
    bool Send(const GameMessage& message) EXCLUDES(lock);
    // Under serverLock: the record waits for WriteNow behind what is queued.
    // At the queue's cap it is sent as Send sends it. False as Send.
    bool Queue(const SharedRecord& message) EXCLUDES(lock);
    // With serverLock let go: writes what is queued and the socket takes now,
    // unless another writer or the flusher is at it, and leaves the rest to
    // the flusher. False when this write failed the connection: its socket is
    // not shut down then, since the caller runs the departure as a failed
    // send's.
    bool WriteNow() EXCLUDES(lock);
    // Waits, without any lock of the server, until one whole record has
    // arrived. False on failure, close or a limit of time (ReceiveError()
    // then says why).
    bool Receive(GameMessage& message);
    int ReceiveError() const { return receiveError; }
    // When the record Receive gave arrived (NetReceiveStamped's clock).
    int64_t ArrivedAt() const { return arrivedAt; }
    // The session is done with the record Receive gave: handled or dropped.
    void DoneWithRecord() { heldArrival = 0; }
    // Any thread: this connection has a whole record that arrived before
    // `arrival` and is not handled yet, in its session's hands or still
    // waiting in the socket.
    bool HasRecordBefore(int64_t arrival);
    // The flusher's turn: writes queued bytes the socket takes now and checks
    // the age of the oldest one. True while output is still queued.
    bool Flush() EXCLUDES(lock);

    bool HasFailed() EXCLUDES(lock);
    int FailureError() EXCLUDES(lock);
    size_t QueuedBytes() EXCLUDES(lock);
    // The connection has taken a seat: it no longer has to join in time,
    // and its records are no longer only joins.
    void MarkJoined() { joined = true; }
    bool HasJoined() const { return joined; }
    // The connection's own session is done with it: nothing is written any
    // more and the socket is closed.
    void Close() EXCLUDES(lock);

private:
    struct QueuedRecord {
        SharedRecord bytes;
        size_t sent;
        Clock::time_point queuedAt;
    };

    bool WriteQueued() REQUIRES(lock);
    bool SendNow(const GameMessage& message) REQUIRES(lock);
    bool QueueLocked(SharedRecord message, size_t sent) REQUIRES(lock);
    void HandToFlusher() REQUIRES(lock);
    // One write of the queue's front with the lock let go; false when the
    // socket took all it can for now or failed.
    bool WriteFrontUnlocked() REQUIRES(lock);
    // `sent` more bytes of the queue's front went out; true once all of it
    // has, and it is off the queue.
    bool CountSent(size_t sent) REQUIRES(lock);
    void FinishWriting() REQUIRES(lock);
    void Fail(int errorNumber) REQUIRES(lock);
    void MarkFailed(int errorNumber) REQUIRES(lock);
    void DropQueue() REQUIRES(lock);
    bool OldestWaitedTooLong(Clock::time_point now) const REQUIRES(lock);
    // How long a receive may still wait: -1 without limit, 0 when the time
    // is up.
    int MillisecondsLeft() const;
    // How long a receive waits before it looks whether the connection has
    // failed meanwhile, of the `wait` it may still take (-1: without limit).
    static int WaitSlice(int wait);
    // One receive into the record, waiting at most `slice` for its bytes.
    long long ReadSome(char* into, size_t length, int slice);
    // The system has counted no byte taken from the socket beyond `read`.
    bool TookNothingSince(uint64_t read) const;

    // Fixed at construction: any thread.
    const SocketHandle socket;
    SendFlusher& flusher;
    const Limits limits;
    const Clock::time_point openedAt;

    // Written under serverLock, read by the session's receive.
    std::atomic<bool> joined{false};

    // The session's thread alone.
    GameMessage incoming;
    size_t incomingLength = 0;
    Clock::time_point recordStartedAt;
    int receiveError = 0;
    int64_t arrivedAt = 0;

    // Written by the session's thread, read by any: what HasRecordBefore
    // looks at. The arrival of the record the session holds (0 for none),
    // how much of the next one it has read, and of the whole connection;
    // odd while a read may be taking bytes out of the socket before these
    // tell of them.
    std::atomic<int64_t> heldArrival{0};
    std::atomic<size_t> heldLength{0};
    std::atomic<uint64_t> bytesRead{0};
    std::atomic<uint32_t> readings{0};

    // The output: the session's handling and the flusher, under `lock`.
    AnnotatedMutex lock;
    std::deque<QueuedRecord> queue GUARDED_BY(lock);
    size_t queuedBytes GUARDED_BY(lock) = 0;
    bool watched GUARDED_BY(lock) = false;  // the flusher holds this connection
    // A WriteNow is sending the queue's front with the lock let go: nobody
    // else writes, and the queue keeps its records until it is done.
    bool writing GUARDED_BY(lock) = false;
    std::condition_variable_any writerDone;
    bool failed GUARDED_BY(lock) = false;
    bool closed GUARDED_BY(lock) = false;
    int failureError GUARDED_BY(lock) = 0;
};
