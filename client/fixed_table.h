// The table as it stands in the console's fixed area on a terminal large
// enough: every player's name over the card, the own seat in its own colour,
// a seat out of the game marked by its name, an arrow at whoever's turn it
// is, the four cards with each top card in words under its picture (an out
// seat's too: it still counts for the five), the score block, a status row
// that says how to play and how to leave, and a row that says who rang (the
// bell's mark while its strokes would ring), how long the countdown still
// runs and who won.
#pragma once

#include "client/table_marks.h"
#include "shared/game_message.h"
#include "text/column_wrap.h"

constexpr int FIXED_TABLE_ROWS = 20;
constexpr int FIXED_TABLE_COLUMNS = ColumnWrap::COLUMNS;
// With the table's rows, 80 x 24 still lays out.
constexpr int FIXED_TABLE_FEWEST_MESSAGE_ROWS = 3;

class FixedAreaText;
class TableNews;

// `myName` is the own name, empty while unknown; `marks`, the bell's and the
// countdown's as they stand.
void ComposeFixedTable(const GameMessage& snapshot, const char* myName, const TableNews& news,
                       const TableMarks::Face& marks, FixedAreaText& text);
