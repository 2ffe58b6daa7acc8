// The server's five long-lived objects, defined together in globals.cpp so
// that they are constructed in this order and destroyed in the reverse one.
// The registry and the table are serverLock's; the turn clock and the
// computer seats say of each function what it needs.
#pragma once

#include "server/computer_seats.h"
#include "server/game_server.h"
#include "server/game_table.h"
#include "server/player_registry.h"
#include "server/turn_clock.h"

extern PlayerRegistry playerRegistry GUARDED_BY(gameServer.Lock());
extern GameTable gameTable GUARDED_BY(gameServer.Lock());
extern TurnClock turnClock;
extern ComputerSeats computerSeats;
