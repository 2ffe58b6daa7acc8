#include "server/globals.h"

// One translation unit, so the order below is the order of construction: the
// endpoint (socket library, listening socket) first, the table last.
GameServer gameServer;
PlayerRegistry playerRegistry;
GameTable gameTable;
