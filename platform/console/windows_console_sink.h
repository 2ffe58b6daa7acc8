// Output on Windows. To a console, the CP949 text goes out as UTF-16 through
// the wide-character console call, so Korean shows whatever code page the
// console has, and attributes and the laid-out screen go through the console
// API (WindowsConsolePainter); to a pipe or a file, the CP949 bytes go out as
// they are.
#pragma once

#include "platform/console/console_sink.h"
#include "platform/console/windows_console_painter.h"

class WindowsConsoleSink : public ConsoleSink {
public:
    // `handle` is a Windows HANDLE, kept here without <windows.h>.
    explicit WindowsConsoleSink(void* handle);
    void Write(const std::string& bytes) override;
    void ChangeAttribute(std::string& pending, int attribute) override;

private:
    void WriteToConsole(const std::string& bytes);
    void WriteToFile(const std::string& bytes);

    void* handle;
    bool console;
    WindowsConsolePainter painter;
};
