// Every connection the server holds, counted per remote address and, until
// it joins, among all the connections that have not joined yet: no address
// fills the server, and a crowd that never joins leaves room for players.
// The caller holds serverLock.
#pragma once

#include <cstdint>
#include <map>

#include "platform/net/net.h"

class ConnectionCounts {
public:
    // Far more than the players of one table behind one address ever hold.
    static constexpr int LIMIT_PER_ADDRESS = 64;
    // Connections that have not joined, with room for the players below a
    // descriptor limit of 1024 ...
    static constexpr int UNJOINED_LIMIT = 1024;
    // ... of which the last ones go only to addresses that hold fewer than a
    // table's worth: players arriving beside a crowd still get in.
    static constexpr int UNJOINED_RESERVE = 64;
    static constexpr int RESERVED_PER_ADDRESS = 4;

    enum Admission { ADMITTED, ADDRESS_FULL, UNJOINED_FULL };

    explicit ConnectionCounts(int perAddress = LIMIT_PER_ADDRESS, int unjoinedLimit = UNJOINED_LIMIT,
                              int unjoinedReserve = UNJOINED_RESERVE);
    // Counts a new connection from `address` unless a limit refuses it.
    Admission Admit(SocketHandle socket, uint32_t address);
    // The connection took its seat; it still counts against its address.
    void NoteJoined(SocketHandle socket);
    // The connection ended; a connection not counted is ignored.
    void Forget(SocketHandle socket);
    int Unjoined() const { return unjoined; }

private:
    struct Held {
        uint32_t address;
        bool joined;
    };
    struct PerAddress {
        int all = 0;
        int unjoined = 0;
    };

    const int perAddress;
    const int unjoinedLimit;
    const int unjoinedReserve;
    std::map<SocketHandle, Held> held;
    std::map<uint32_t, PerAddress> countOf;
    int unjoined = 0;
};
