#include "platform/console/windows_console_sink.h"

#include <windows.h>


WindowsConsoleSink::WindowsConsoleSink(void* handle) : handle(handle), painter(handle) {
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

// The console gets text, already cut into whole characters, with peer
// text's control bytes already "?", and the laid-out screen's sequences,
// which the painter carries out with the console's own calls.
void WindowsConsoleSink::WriteToConsole(const std::string& bytes) { painter.Write(bytes); }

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
    painter.SetAttribute(attribute);
}
