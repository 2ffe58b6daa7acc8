#include "platform/net/bytes_taken.h"

// Windows keeps no such count that every version (and wine) answers.
bool NetBytesTaken(SocketHandle, uint64_t&) { return false; }
