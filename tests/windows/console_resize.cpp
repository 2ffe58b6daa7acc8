// console_resize COLUMNS ROWS PROGRAM.exe: gives the console of a running
// program a new window size, as a user dragging the window's edge would.
// Wine's console keeps the size it started with whatever its terminal does,
// so the tests resize tmux and then the console with this.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

DWORD ProcessNamed(const std::wstring& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    SHORT columns = static_cast<SHORT>(std::atoi(argv[1]));
    SHORT rows = static_cast<SHORT>(std::atoi(argv[2]));
    std::wstring name(argv[3], argv[3] + std::strlen(argv[3]));
    DWORD process = ProcessNamed(name);
    FreeConsole();
    if (process == 0 || !AttachConsole(process)) return 1;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return 1;
    COORD size = {columns, rows};
    SMALL_RECT window = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    // The window never exceeds the buffer: the one shrinks first, the other grows first.
    bool shrinks = columns < info.dwSize.X || rows < info.dwSize.Y;
    bool done = shrinks ? SetConsoleWindowInfo(console, TRUE, &window) && SetConsoleScreenBufferSize(console, size)
                        : SetConsoleScreenBufferSize(console, size) && SetConsoleWindowInfo(console, TRUE, &window);
    return done ? 0 : 1;
}
