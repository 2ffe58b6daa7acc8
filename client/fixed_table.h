// The table as it stands in the console's fixed area on a terminal large
// enough: every player's name over the card, the own seat in its own colour,
// an arrow at whoever's turn it is, the four cards, the score block and a
// status row that says how to play and how to leave.
#pragma once

#include "shared/game_message.h"

constexpr int FIXED_TABLE_ROWS = 19;
constexpr int FIXED_TABLE_COLUMNS = 80;

class FixedAreaText;

// `myName` and `turnName` are the own name and the name of the player whose
// turn was announced last, either of them empty while unknown.
void ComposeFixedTable(const GameMessage& snapshot, const char* myName, const char* turnName, FixedAreaText& text);
