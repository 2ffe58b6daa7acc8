#include "platform/console/windows_console_sink.h"

#include <windows.h>

#include <vector>

#include "platform/console/cp949.h"

WindowsConsoleSink::WindowsConsoleSink(void* handle) : handle(handle) {
    DWORD mode;
    console = GetConsoleMode(handle, &mode) != 0;
}

void WindowsConsoleSink::Write(const std::string& bytes) {
    if (bytes.empty()) return;
    if (console)
        WriteToConsole(bytes);
    else
        WriteToFile(bytes);
}

// The console gets nothing but text: the program's own, already cut into
// whole characters, and peer text whose control bytes are already "?".
void WindowsConsoleSink::WriteToConsole(const std::string& bytes) {
    int length = static_cast<int>(bytes.size());
    int units = MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0) return;
    std::vector<wchar_t> wide(static_cast<size_t>(units));
    MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, bytes.data(), length, wide.data(), units);
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(units);
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, next, left, &written, nullptr) || written == 0) return;
        next += written;
        left -= written;
    }
}

void WindowsConsoleSink::WriteToFile(const std::string& bytes) {
    const char* next = bytes.data();
    DWORD left = static_cast<DWORD>(bytes.size());
    while (left > 0) {
        DWORD written = 0;
        // A closed pipe or a full disk costs the output, never the program.
        if (!WriteFile(handle, next, left, &written, nullptr) || written == 0) return;
        next += written;
        left -= written;
    }
}

void WindowsConsoleSink::ChangeAttribute(std::string& pending, int attribute) {
    if (!console) {
        ConsoleSink::ChangeAttribute(pending, attribute);
        return;
    }
    Write(pending);
    pending.clear();
    SetConsoleTextAttribute(handle, static_cast<WORD>(attribute));
}
