// Connections that have not joined yet, counted per remote address, so that
// one address cannot fill the server with connections that never take a
// seat. The caller holds serverLock.
#pragma once

#include <cstdint>
#include <map>

#include "platform/net/net.h"

class UnjoinedConnections {
public:
    // Far more than the players of one table behind one address ever hold
    // open before typing their names.
    static constexpr int LIMIT_PER_ADDRESS = 64;

    // Counts a new connection from `address`; false, counting nothing, when
    // that address already has its limit.
    bool Admit(SocketHandle socket, uint32_t address);
    // The connection joined or ended; a connection not counted is ignored.
    void Forget(SocketHandle socket);

private:
    std::map<SocketHandle, uint32_t> addressOf;
    std::map<uint32_t, int> countOf;
};
