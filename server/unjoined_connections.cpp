/*
 * Keeps two maps in step: each admitted socket remembers its address, so that Forget can lower the
 * right count from the socket alone.
 */
#include "server/unjoined_connections.h"

bool UnjoinedConnections::Admit(SocketHandle socket, uint32_t address) {
    int& count = countOf[address];
    if (count >= LIMIT_PER_ADDRESS) return false;
    ++count;
    addressOf[socket] = address;
    return true;
}

void UnjoinedConnections::Forget(SocketHandle socket) {
    auto found = addressOf.find(socket);
    if (found == addressOf.end()) return;
    auto count = countOf.find(found->second);
    // An address whose count reaches zero is erased, so the map does not keep growing.
    if (--count->second == 0) countOf.erase(count);
    addressOf.erase(found);
}
