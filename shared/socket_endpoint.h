// The program's main socket and its role: the listening socket of the server,
// the connection to the server in the client and the computer player.
#pragma once

#include <cstdint>

#include "platform/net/net.h"

enum ServiceType : int32_t {
    SERVICE_NONE = 0,
    SERVICE_SERVER = 1,
    SERVICE_CLIENT = 2,
};

// "에러 : " and a socket error number, as every failed socket call reports it;
// on a terminal, what the number means follows it.
void PrintSocketError(int errorNumber);
// The line for an operation called in the wrong role.
void PrintWrongServiceType();

class SocketEndpoint {
public:
    SocketEndpoint();
    virtual ~SocketEndpoint();

    void SetServiceType(int type);
    bool Bind(int port);
    bool Listen(int backlog);
    SocketHandle Connect(const SocketAddress& server);

protected:
    int32_t serviceType;
    SocketAddress address;
    SocketHandle socket;

private:
    bool libraryStarted;
};
