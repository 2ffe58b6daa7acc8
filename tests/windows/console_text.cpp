// console_text PROGRAM.exe: writes the rows that the console window of a
// running program shows, in UTF-8, one a line, to standard output: the
// console's own screen, as a window on Windows shows it, for where wine's
// console draws its terminal otherwise.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/windows/console_of_program.h"

namespace {

// Each row without the spaces that end it.
std::string RowText(HANDLE console, SHORT row, SHORT left, SHORT width) {
    std::vector<wchar_t> cells(static_cast<size_t>(width));
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, cells.data(), width, COORD{left, row}, &read)) return std::string();
    while (read > 0 && cells[read - 1] == L' ') --read;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, cells.data(), static_cast<int>(read), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, cells.data(), static_cast<int>(read), text.data(), bytes, nullptr, nullptr);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE console = ConsoleOfProgram(argv[1]);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return 1;
    std::string text;
    SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row)
        text += RowText(console, row, info.srWindow.Left, width) + "\n";
    DWORD written = 0;
    return WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ? 0 : 1;
}
