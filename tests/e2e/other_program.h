// A program on a port of this machine that is not a game server: it takes
// every connection and says nothing, or sends each the same bytes, which are
// not the game's records. The port stays held until it is destroyed.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class OtherProgram {
public:
    // Empty `greeting`: a listener that never says a word.
    OtherProgram(int port, std::string greeting);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Listening() const { return listening >= 0; }

private:
    void TakeConnections();

    std::string greeting;
    int listening = -1;
    std::vector<int> connections;
    std::atomic<bool> stopping{false};
    std::thread taking;
};
