/*
 * Supplies the escape sequences for moving the cursor, erasing and scrolling, and picks the
 * terminal's cursor position reply out of the bytes typed around it.
 */
#include "platform/screen/ansi_screen.h"

#include <cctype>

namespace ansi {

const char* const WHOLE_SCREEN_SCROLLS = "\033[r";
const char* const ERASE_SCREEN = "\033[2J";
const char* const ERASE_TO_LINE_END = "\033[K";
const char* const SAVE_CURSOR = "\0337";
const char* const RESTORE_CURSOR = "\0338";
const char* const WRAP_OFF = "\033[?7l";
const char* const WRAP_ON = "\033[?7h";
const char* const ASK_CURSOR_POSITION = "\033[6n";

std::string MoveTo(int row, int column) { return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

std::string ScrollRows(int top, int bottom) {
    return "\033[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
}

namespace {

// Digits at `at`, as a number; `at` moves past them. False when there are none.
bool ReadNumber(const std::string& text, size_t& at, int& number) {
    size_t start = at;
    number = 0;
    // Five digits at most keep the number well inside an int; a sixth is left standing, and the
    // caller's check for the separator then fails.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 5)
        number = number * 10 + (text[at++] - '0');
    return at > start;
}

}  // namespace

bool TakeCursorPosition(std::string& input, int& row, int& column) {
    // From "ab", ESC "[12;40R" and "c" this takes row 12 and column 40 and leaves "abc". Another
    // sequence, such as a cursor key, is passed over and the search goes on behind it. `row` and
    // `column` may be overwritten even when the result is false.
    for (size_t start = input.find("\033["); start != std::string::npos; start = input.find("\033[", start + 1)) {
        size_t at = start + 2;
        if (!ReadNumber(input, at, row) || at >= input.size() || input[at++] != ';') continue;
        if (!ReadNumber(input, at, column) || at >= input.size() || input[at++] != 'R') continue;
        input.erase(start, at - start);
        return true;
    }
    return false;
}

}  // namespace ansi
