// How a run of the client comes to its end. Whichever thread sees it first
// tells it here; main waits for it and alone ends the program, so no other
// thread has to sleep until the process goes.
#pragma once

#include <condition_variable>
#include <mutex>

struct ClientEnd {
    enum class Cause {
        INPUT_ENDED,       // no further keyboard line will come
        SEND_FAILED,       // the connection broke under a record the player sent
        CONNECTION_ENDED,  // a receive failed: the server closed or the network broke
    };
    Cause cause = Cause::INPUT_ENDED;
    int error = 0;  // of the failed transfer
};

class ClientEnding {
public:
    // The first end told is the one that counts.
    void Tell(const ClientEnd& end);
    ClientEnd Wait();

private:
    std::mutex lock;
    std::condition_variable told;
    bool ended = false;
    ClientEnd first;
};

extern ClientEnding clientEnding;
