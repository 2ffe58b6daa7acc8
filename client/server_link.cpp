/*
 * Moves whole MESSAGE_SIZE records over one socket and turns a failed transfer into a ClientEnd
 * that holds the cause and the last socket error.
 */
#include "client/server_link.h"

#include <cstring>

bool ServerLink::Send(const GameMessage& message, ClientEnd& end) {
    if (NetSendAll(socket, &message, MESSAGE_SIZE)) return true;
    end = ClientEnd{ClientEnd::Cause::SEND_FAILED, LastSocketError()};
    return false;
}

bool ServerLink::Receive(GameMessage& message, ClientEnd& end) {
    std::memset(&message, 0, sizeof(message));
    if (NetReceiveAll(socket, &message, MESSAGE_SIZE)) return true;
    end = ClientEnd{ClientEnd::Cause::CONNECTION_ENDED, LastSocketError()};
    return false;
}
