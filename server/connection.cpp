#include "server/connection.h"

#include <algorithm>
#include <cstring>

#include "platform/net/bytes_taken.h"
#include "server/send_flusher.h"

Connection::Connection(SocketHandle socket, SendFlusher& flusher, Limits limits)
    : socket(socket), flusher(flusher), limits(limits), openedAt(Clock::now()), incoming{} {
    NetPrepareServerSocket(socket);
}

Connection::Connection(SocketHandle socket, SendFlusher& flusher) : Connection(socket, flusher, Limits()) {}

bool Connection::Send(const GameMessage& message) {
    MutexGuard guard(lock);
    return SendNow(message);
}

bool Connection::Queue(const SharedRecord& message) {
    MutexGuard guard(lock);
    if (queuedBytes + MESSAGE_SIZE > limits.queueBytes && !writing) return SendNow(*message);
    if (failed || closed) return false;
    return QueueLocked(message, 0);
}

bool Connection::WriteNow() {
    MutexGuard guard(lock);
    if (writing || watched || failed || closed) return true;
    writing = true;
    while (!failed && !closed && !queue.empty() && WriteFrontUnlocked()) {
    }
    bool failedHere = failed && !closed;
    FinishWriting();
    return !failedHere;
}

bool Connection::SendNow(const GameMessage& message) {
    if (failed || closed) return false;
    if (!queue.empty() && OldestWaitedTooLong(Clock::now())) {
        Fail(NetTimedOutError());
        return false;
    }
    // Behind queued bytes a record waits its turn; alone it goes straight out.
    if (!writing && !queue.empty() && !WriteQueued()) return false;
    size_t sent = 0;
    if (queue.empty()) {
        long long taken = NetSendSome(socket, &message, sizeof(message));
        if (taken < 0) {
            Fail(LastSocketError());
            return false;
        }
        sent = static_cast<size_t>(taken);
        if (sent == sizeof(message)) return true;
    }
    if (!QueueLocked(std::make_shared<const GameMessage>(message), sent)) return false;
    HandToFlusher();
    return true;
}

bool Connection::QueueLocked(SharedRecord message, size_t sent) {
    if (!queue.empty() && OldestWaitedTooLong(Clock::now())) {
        Fail(NetTimedOutError());
        return false;
    }
    if (queuedBytes + MESSAGE_SIZE > limits.queueBytes) {
        Fail(NetNoBufferSpaceError());
        return false;
    }
    queue.push_back(QueuedRecord{std::move(message), sent, Clock::now()});
    queuedBytes += MESSAGE_SIZE;
    return true;
}

void Connection::HandToFlusher() {
    if (watched || writing) return;
    watched = true;
    flusher.Watch(shared_from_this());
}

// Only the writer takes records off the queue, so the front stays where it
// is while the lock is let go; records queued meanwhile go behind it.
bool Connection::WriteFrontUnlocked() {
    QueuedRecord& front = queue.front();
    const char* bytes = reinterpret_cast<const char*>(front.bytes.get());
    size_t offset = front.sent;
    lock.Unlock();
    long long sent = NetSendSome(socket, bytes + offset, MESSAGE_SIZE - offset);
    int errorNumber = sent < 0 ? LastSocketError() : 0;
    lock.Lock();
    if (sent < 0) {
        if (!failed) MarkFailed(errorNumber);
        return false;
    }
    return CountSent(static_cast<size_t>(sent));
}

bool Connection::CountSent(size_t sent) {
    QueuedRecord& front = queue.front();
    front.sent += sent;
    if (front.sent < MESSAGE_SIZE) return false;
    queuedBytes -= MESSAGE_SIZE;
    queue.pop_front();
    return true;
}

void Connection::FinishWriting() {
    writing = false;
    if (failed || closed) {
        DropQueue();
    } else if (!queue.empty()) {
        HandToFlusher();
    }
    writerDone.notify_all();
}

bool Connection::Receive(GameMessage& message) {
    char* bytes = reinterpret_cast<char*>(&incoming);
    while (incomingLength < sizeof(incoming)) {
        int wait = MillisecondsLeft();
        if (wait == 0) {
            receiveError = NetTimedOutError();
            return false;
        }
        int slice = WaitSlice(wait);
        ++readings;
        long long received = ReadSome(bytes + incomingLength, sizeof(incoming) - incomingLength, slice);
        if (received < 0) {
            ++readings;
            receiveError = LastSocketError();
            return false;
        }
        if (received == 0) {
            ++readings;
            if (!NetWaitReadable(socket, slice) && HasFailed()) {
                receiveError = FailureError();
                return false;
            }
            continue;
        }
        bool started = incomingLength == 0;
        incomingLength += static_cast<size_t>(received);
        bool whole = incomingLength == sizeof(incoming);
        if (started && !whole) recordStartedAt = Clock::now();
        // What HasRecordBefore reads: the count of bytes taken last, once
        // what they made is told.
        heldLength = whole ? 0 : incomingLength;
        if (whole) heldArrival = arrivedAt;
        bytesRead += static_cast<uint64_t>(received);
        ++readings;
    }
    message = incoming;
    incomingLength = 0;
    return true;
}

// A busy table's next record is mostly there already. Without a limit to
// keep, the wait for it is the system's own receive, which wakes this thread
// sooner than a wait before the receive; with one, only an empty socket costs
// a wait (NetWaitReadable, by Receive).
long long Connection::ReadSome(char* into, size_t length, int slice) {
    if (slice < 0) return NetReceiveStampedWaiting(socket, into, length, arrivedAt);
    return NetReceiveStamped(socket, into, length, arrivedAt);
}

// A failure noticed elsewhere (a send, the flusher) shuts the socket down to
// wake this receive, but not every system wakes a wait that way, so there the
// wait looks at the failure now and then itself.
int Connection::WaitSlice(int wait) {
    int look = NetShutdownLookMilliseconds();
    if (look < 0 || (wait >= 0 && wait <= look)) return wait;
    return look;
}

bool Connection::HasRecordBefore(int64_t arrival) {
    // The count first: a read that ends while this looks shows as bytes the
    // system counts beyond it.
    uint64_t readBefore = bytesRead;
    uint32_t readingsBefore = readings;
    int64_t held = heldArrival;
    // The bytes that complete the record the session has begun.
    GameMessage scratch;
    int64_t waiting = 0;
    bool waits = held == 0 && NetPeekArrival(socket, &scratch, sizeof(scratch) - heldLength, waiting);
    // A read under way may have taken the record from the socket before
    // telling of it: not known yet, so it may be earlier, unless the system
    // says it has taken nothing yet (it still waits for bytes).
    if (readingsBefore % 2 != 0 && !TookNothingSince(readBefore)) return true;
    if (readings != readingsBefore) return true;
    if (held != 0) return held < arrival;
    return waits && waiting < arrival;
}

bool Connection::TookNothingSince(uint64_t read) const {
    uint64_t taken = 0;
    return NetBytesTaken(socket, taken) && taken == read;
}

bool Connection::Flush() {
    MutexGuard guard(lock);
    if (!failed && !closed && WriteQueued() && !queue.empty() && OldestWaitedTooLong(Clock::now())) {
        Fail(NetTimedOutError());
    }
    bool pending = !failed && !closed && !queue.empty();
    watched = pending;
    return pending;
}

bool Connection::HasFailed() {
    MutexGuard guard(lock);
    return failed;
}

int Connection::FailureError() {
    MutexGuard guard(lock);
    return failureError;
}

size_t Connection::QueuedBytes() {
    MutexGuard guard(lock);
    return queuedBytes;
}

void Connection::Close() {
    MutexGuard guard(lock);
    closed = true;
    // The number must not be handed out again while a writer still sends on it.
    while (writing) writerDone.wait(lock);
    DropQueue();
    NetClose(socket);
}

bool Connection::WriteQueued() {
    while (!queue.empty()) {
        QueuedRecord& front = queue.front();
        const char* bytes = reinterpret_cast<const char*>(front.bytes.get());
        long long sent = NetSendSome(socket, bytes + front.sent, MESSAGE_SIZE - front.sent);
        if (sent < 0) {
            Fail(LastSocketError());
            return false;
        }
        if (!CountSent(static_cast<size_t>(sent))) return true;
    }
    return true;
}

// The peer's session wakes up from its receive and leaves.
void Connection::Fail(int errorNumber) {
    MarkFailed(errorNumber);
    NetShutdown(socket);
}

void Connection::MarkFailed(int errorNumber) {
    failed = true;
    failureError = errorNumber;
    // A writer still sends from the front; it drops the queue when done.
    if (!writing) DropQueue();
}

void Connection::DropQueue() {
    queue.clear();
    queuedBytes = 0;
}

bool Connection::OldestWaitedTooLong(Clock::time_point now) const {
    // Records join at the back, so the front is the oldest, and a partial write does not renew its
    // time. The queue must not be empty.
    return now - queue.front().queuedAt > limits.oldestByte;
}

int Connection::MillisecondsLeft() const {
    bool limited = false;
    Clock::time_point deadline = Clock::time_point::max();
    if (!joined) {
        deadline = openedAt + limits.join;
        limited = true;
    }
    if (incomingLength > 0) {
        deadline = std::min(deadline, recordStartedAt + limits.wholeRecord);
        limited = true;
    }
    if (!limited) return -1;
    Clock::time_point now = Clock::now();
    if (deadline <= now) return 0;
    // Rounded up, so that a wait never ends just before its deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    return static_cast<int>(std::min<long long>(left.count(), 1000 * 1000));
}
