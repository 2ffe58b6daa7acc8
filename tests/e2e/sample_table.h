// A full table for the client's screen tests: four named players with a card
// each. Round `round` of a game raises every player's wins and turns the
// cards one seat on, so the screen tells which snapshot it shows.
#pragma once

#include "shared/game_message.h"

GameMessage SampleTable(int round = 0);
