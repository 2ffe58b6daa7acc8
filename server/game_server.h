// The server's global object: the listening endpoint, the bell arbitration
// flag and serverLock, and every send and receive the server makes. A failed
// transfer ends that connection here: the player is removed and a running
// game is stopped for everybody.
#pragma once

#include <mutex>

#include "platform/net.h"
#include "shared/game_message.h"
#include "shared/socket_endpoint.h"

class GameServer : public SocketEndpoint {
public:
    GameServer();
    ~GameServer() override;

    // Waits for one connection and starts its session; the socket, or 0 when
    // no session was started.
    SocketHandle AcceptOne();

    void PrintRoster();
    bool SendTo(SocketHandle socket, const GameMessage& message);
    // Waits for a whole message without serverLock, then takes it: the lock is
    // held on return whatever the outcome, and the caller releases it.
    bool ReceiveFrom(SocketHandle socket, GameMessage& buffer);
    bool Broadcast(const GameMessage& message);
    bool BroadcastNotice(const char* text);
    bool SendNotice(SocketHandle socket, const char* text);
    bool BroadcastState();

    // A successful ring has been handled and no other message since.
    bool bellClaimed;
    // Serialises the accept decision and the handling of every message.
    std::mutex serverLock;

private:
    void CleanUpConnection(SocketHandle socket, int errorNumber);

    // The last accept failed for want of descriptors; only the accept loop
    // touches it.
    bool acceptStarved;
};
