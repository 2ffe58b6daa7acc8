// The terminal's escape sequence for a 4-bit console attribute: foreground in
// the low four bits, background in the next four.
#pragma once

#include <string>

constexpr int NORMAL_ATTRIBUTE = 7;  // white on black, the terminal's own

std::string AnsiColourSequence(int attribute);
