// The client's connection to the server: whole records out and in. A
// transfer that fails says how the connection ended; what that means for
// the program is decided elsewhere.
#pragma once

#include "client/client_ending.h"
#include "platform/net/net.h"
#include "shared/game_message.h"

class ServerLink {
public:
    explicit ServerLink(SocketHandle socket) : socket(socket) {}

    // False, with `end` told how, once the connection is gone.
    bool Send(const GameMessage& message, ClientEnd& end);
    // The next record, whole; the record is zeroed first.
    bool Receive(GameMessage& message, ClientEnd& end);

private:
    SocketHandle socket;
};
