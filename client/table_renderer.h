// The whole table as the players see it: a rule, the four top cards, a rule,
// the two-line score block and a closing rule.
#pragma once

#include "shared/game_message.h"

// Draws from the caller's own copy of a snapshot; never from the shared one.
void ShowTable(const GameMessage& snapshot);
