// How far the program has read a connected socket, as the system counts it.
// Apart from net.h: Linux's own TCP header, the one that has the count,
// cannot be included beside the C library's, which the rest of platform/net
// takes its TCP options from.
#pragma once

#include <cstdint>

#include "platform/net/net.h"

// The bytes the program has taken out of the socket so far: what the system
// received less what still waits. Asked while another thread's receive is
// under way, it may count bytes that arrive meanwhile as taken, never fewer
// than that receive has taken. False where the system does not tell
// (Windows).
bool NetBytesTaken(SocketHandle socket, uint64_t& taken);
