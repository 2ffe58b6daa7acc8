// The one thread that writes the output players' sockets could not take at
// once, so that no handling of a message ever waits for a slow reader. It
// holds only connections with queued output, and lets each go once its queue
// is empty or the connection has failed. Its lock is the last one taken: a
// Connection hands itself over under its own lock, and the flusher writes a
// round of connections with its own lock let go.
#pragma once

#include <condition_variable>
#include <memory>
#include <vector>

#include "server/annotated_mutex.h"

class Connection;

class SendFlusher {
public:
    // The thread starts here, or with the first connection to watch; it
    // never ends, like the process.
    void Start() EXCLUDES(lock);
    void Watch(std::shared_ptr<Connection> connection) EXCLUDES(lock);

private:
    void StartLocked() REQUIRES(lock);
    void Run() EXCLUDES(lock);
    std::vector<std::shared_ptr<Connection>> TakeWatched() EXCLUDES(lock);
    void FlushRound(std::vector<std::shared_ptr<Connection>>& round) EXCLUDES(lock);

    AnnotatedMutex lock;
    std::condition_variable_any changed;
    std::vector<std::shared_ptr<Connection>> watched GUARDED_BY(lock);
    bool running GUARDED_BY(lock) = false;
};

// The server's flusher, created on first use and never destroyed: its thread
// may still wait while the process ends.
SendFlusher& TheSendFlusher();
