#include "text/column_wrap.h"

bool ColumnWrap::BreaksBefore(int columns) {
    if (column + columns <= COLUMNS) return false;
    column = 0;
    return true;
}
