// A full table for the client's screen tests: four named players with a card
// each. Round `round` of a game raises every player's wins and turns the
// cards one seat on, so the screen tells which snapshot it shows.
#pragma once

#include <initializer_list>

#include "shared/game_message.h"

GameMessage SampleTable(int round = 0);
// The seats a hosting server tells one who joined before the first deal:
// these names in their seats, their count the count of players.
GameMessage SeatsTold(std::initializer_list<const char*> names);
