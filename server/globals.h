// The server's five long-lived objects, defined together in globals.cpp so
// that they are constructed in this order and destroyed in the reverse one.
#pragma once

#include "server/computer_seats.h"
#include "server/game_server.h"
#include "server/game_table.h"
#include "server/player_registry.h"
#include "server/turn_clock.h"

extern GameServer gameServer;
extern PlayerRegistry playerRegistry;
extern GameTable gameTable;
extern TurnClock turnClock;
extern ComputerSeats computerSeats;
