#include "server/send_flusher.h"

#include "platform/thread/thread.h"
#include "server/connection.h"

namespace {

// A socket that drains is written within this long; a queue that never drains
// is also looked at this often for the age of its oldest byte.
constexpr int ROUND_MILLISECONDS = 20;

}  // namespace

void SendFlusher::Start() {
    MutexGuard guard(lock);
    StartLocked();
}

void SendFlusher::Watch(std::shared_ptr<Connection> connection) {
    MutexGuard guard(lock);
    watched.push_back(std::move(connection));
    StartLocked();
    changed.notify_one();
}

void SendFlusher::StartLocked() {
    if (!running) running = StartDetachedThread([this] { Run(); });
}

void SendFlusher::Run() {
    for (;;) {
        std::vector<std::shared_ptr<Connection>> round = TakeWatched();
        FlushRound(round);
        MutexGuard guard(lock);
        watched.insert(watched.end(), round.begin(), round.end());
    }
}

std::vector<std::shared_ptr<Connection>> SendFlusher::TakeWatched() {
    MutexGuard guard(lock);
    while (watched.empty()) changed.wait(lock);
    std::vector<std::shared_ptr<Connection>> taken;
    taken.swap(watched);
    return taken;
}

// Keeps in `round` the connections that still have output queued.
void SendFlusher::FlushRound(std::vector<std::shared_ptr<Connection>>& round) {
    std::vector<SocketHandle> sockets;
    for (const std::shared_ptr<Connection>& connection : round) sockets.push_back(connection->Socket());
    NetWaitWritable(sockets.data(), sockets.size(), ROUND_MILLISECONDS);
    std::vector<std::shared_ptr<Connection>> pending;
    for (size_t i = 0; i < round.size(); ++i) {
        if (round[i]->Flush()) pending.push_back(std::move(round[i]));
    }
    round.swap(pending);
}

SendFlusher& TheSendFlusher() {
    static SendFlusher* flusher = new SendFlusher;
    return *flusher;
}
