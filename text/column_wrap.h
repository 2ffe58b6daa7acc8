// The 80-column console the table picture is drawn for, emulated on a
// terminal of any width: it moves to the next line only when something is
// written past its right edge, so a full line followed by a line feed makes no
// blank line, and a character that would straddle the edge starts the next line.
#pragma once

class ColumnWrap {
public:
    static constexpr int COLUMNS = 80;

    // Whether a line break must go out before `columns` more columns.
    bool BreaksBefore(int columns);
    void Advance(int columns) { column += columns; }
    // The cursor is back at the start of a line.
    void StartLine() { column = 0; }

private:
    int column = 0;  // columns used on the current line, 0 to COLUMNS
};
