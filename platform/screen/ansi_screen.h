// The few terminal sequences the laid-out screen needs (rows and columns
// count from 1), and the terminal's answer to a cursor position query.
#pragma once

#include <string>

namespace ansi {

std::string MoveTo(int row, int column);
std::string ScrollRows(int top, int bottom);  // only these rows scroll
extern const char* const WHOLE_SCREEN_SCROLLS;
extern const char* const ERASE_SCREEN;
extern const char* const ERASE_TO_LINE_END;
extern const char* const SAVE_CURSOR;
extern const char* const RESTORE_CURSOR;
extern const char* const WRAP_OFF;
extern const char* const WRAP_ON;
extern const char* const ASK_CURSOR_POSITION;

// Finds the answer to ASK_CURSOR_POSITION in `input` and takes it out,
// leaving whatever was typed around it. False while no whole answer is there.
bool TakeCursorPosition(std::string& input, int& row, int& column);

}  // namespace ansi
