// The whole table as the players see it: a rule, the four top cards, a rule,
// the two-line score block and a closing rule; in a window narrower than the
// picture, one line that says how wide it needs to be.
#pragma once

#include "shared/game_message.h"

// Draws from the caller's own copy of a snapshot; never from the shared one.
void ShowTable(const GameMessage& snapshot);
