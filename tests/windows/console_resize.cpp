// console_resize COLUMNS ROWS PROGRAM.exe [BUFFER_ROWS]: gives the console of
// a running program a new window size, as a user dragging the window's edge
// would, over a buffer of BUFFER_ROWS rows (as many as the window has where
// none are given). Wine's console keeps the size it started with whatever its
// terminal does, so the tests resize tmux and then the console with this.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "tests/windows/console_of_program.h"

namespace {

// As Windows moves a window that shrinks over a taller buffer: no further
// down than it takes to keep the cursor in view.
SHORT WindowTop(const CONSOLE_SCREEN_BUFFER_INFO& info, SHORT rows, SHORT bufferRows) {
    int top = std::max<int>(info.srWindow.Top, info.dwCursorPosition.Y - rows + 1);
    return static_cast<SHORT>(std::max(0, std::min(top, bufferRows - rows)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    SHORT columns = static_cast<SHORT>(std::atoi(argv[1]));
    SHORT rows = static_cast<SHORT>(std::atoi(argv[2]));
    SHORT bufferRows = argc == 5 ? static_cast<SHORT>(std::atoi(argv[4])) : rows;
    HANDLE console = ConsoleOfProgram(argv[3]);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return 1;
    COORD size = {columns, bufferRows};
    SHORT top = WindowTop(info, rows, bufferRows);
    SMALL_RECT window = {0, top, static_cast<SHORT>(columns - 1), static_cast<SHORT>(top + rows - 1)};
    // The window never exceeds the buffer: the one shrinks first, the other grows first.
    bool shrinks = columns < info.dwSize.X || bufferRows < info.dwSize.Y;
    bool done = shrinks ? SetConsoleWindowInfo(console, TRUE, &window) && SetConsoleScreenBufferSize(console, size)
                        : SetConsoleScreenBufferSize(console, size) && SetConsoleWindowInfo(console, TRUE, &window);
    return done ? 0 : 1;
}
