/*
 * Admit files each socket with its address, so NoteJoined and Forget need the socket alone. The
 * unjoined total moves in step with the per-address unjoined counts. An address keeps its entry
 * only while it holds a connection.
 */
#include "server/connection_counts.h"

ConnectionCounts::ConnectionCounts(int perAddress, int unjoinedLimit, int unjoinedReserve)
    : perAddress(perAddress), unjoinedLimit(unjoinedLimit), unjoinedReserve(unjoinedReserve) {}

ConnectionCounts::Admission ConnectionCounts::Admit(SocketHandle socket, uint32_t address) {
    PerAddress& count = countOf[address];
    Admission admission = ADMITTED;
    if (count.all >= perAddress) {
        admission = ADDRESS_FULL;
    } else if (unjoined >= unjoinedLimit ||
               (unjoined >= unjoinedLimit - unjoinedReserve && count.unjoined >= RESERVED_PER_ADDRESS)) {
        // By default, from 1024 - 64 = 960 unjoined on, an address with 4 of them is refused; one
        // with 3 gets in until 1024.
        admission = UNJOINED_FULL;
    }
    if (admission != ADMITTED) {
        // The lookup created this entry; without the erase, refused addresses would pile up.
        if (count.all == 0) countOf.erase(address);
        return admission;
    }
    ++count.all;
    ++count.unjoined;
    ++unjoined;
    held[socket] = Held{address, false};
    return ADMITTED;
}

void ConnectionCounts::NoteJoined(SocketHandle socket) {
    auto found = held.find(socket);
    if (found == held.end() || found->second.joined) return;
    found->second.joined = true;
    --countOf[found->second.address].unjoined;
    --unjoined;
}

void ConnectionCounts::Forget(SocketHandle socket) {
    auto found = held.find(socket);
    if (found == held.end()) return;
    // Takes a connection that never joined off both unjoined counts; does nothing for a joined
    // one.
    NoteJoined(socket);
    auto count = countOf.find(found->second.address);
    if (--count->second.all == 0) countOf.erase(count);
    held.erase(found);
}
