#include "server/globals.h"

// One translation unit, so the order below is the order of construction: the
// endpoint (socket library, listening socket) first, then the registry and
// the table, and what plays on them.
GameServer gameServer;
PlayerRegistry playerRegistry;
GameTable gameTable;
TurnClock turnClock;
ComputerSeats computerSeats;
