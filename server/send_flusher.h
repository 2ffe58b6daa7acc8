// The one thread that writes the output players' sockets could not take at
// once, so that no handling of a message ever waits for a slow reader. It
// holds only connections with queued output, and lets each go once its queue
// is empty or the connection has failed.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class Connection;

class SendFlusher {
public:
    // The thread starts here, or with the first connection to watch; it
    // never ends, like the process.
    void Start();
    void Watch(std::shared_ptr<Connection> connection);

private:
    void StartLocked();
    void Run();
    std::vector<std::shared_ptr<Connection>> TakeWatched();
    void FlushRound(std::vector<std::shared_ptr<Connection>>& round);

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Connection>> watched;
    bool running = false;
};

// The server's flusher, created on first use and never destroyed: its thread
// may still wait while the process ends.
SendFlusher& TheSendFlusher();
