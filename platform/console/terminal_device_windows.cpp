#include "platform/console/terminal_device.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <vector>

#include "platform/console/cp949.h"
#include "platform/console/windows_console_sink.h"

namespace {

// A UTF-16 unit becomes at most two CP949 bytes.
constexpr size_t CP949_BYTES_PER_UNIT = 2;
// What a console line typed as Ctrl+Z and Enter begins with: the end of input.
constexpr wchar_t END_OF_INPUT = 0x1A;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

// Keyboard text from the console as UTF-16, turned into CP949 ("?" for what
// CP949 cannot hold), with the console's carriage returns dropped so that a
// line ends in a line feed alone, as on Linux.
long long ReadConsoleAsCp949(HANDLE console, char* buffer, size_t size) {
    std::vector<wchar_t> wide;
    while (wide.empty()) {
        wide.resize(std::max<size_t>(size / CP949_BYTES_PER_UNIT, 1));
        DWORD units = 0;
        if (!ReadConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &units, nullptr)) return -1;
        if (units == 0 || wide[0] == END_OF_INPUT) return 0;
        wide.resize(units);
        wide.erase(std::remove(wide.begin(), wide.end(), L'\r'), wide.end());
    }
    int bytes = WideCharToMultiByte(cp949::WINDOWS_CODE_PAGE, 0, wide.data(), static_cast<int>(wide.size()), buffer,
                                    static_cast<int>(size), "?", nullptr);
    return bytes > 0 ? bytes : -1;
}

long long ReadFileBytes(HANDLE file, char* buffer, size_t size) {
    DWORD got = 0;
    if (ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr)) return got;
    // The writer of a pipe has closed it: the end of the input.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

}  // namespace

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

std::unique_ptr<ConsoleSink> OpenConsoleSink(int fd) { return std::make_unique<WindowsConsoleSink>(HandleOf(fd)); }

long long ReadTerminal(int fd, char* buffer, size_t size) {
    HANDLE handle = HandleOf(fd);
    return IsConsole(handle) ? ReadConsoleAsCp949(handle, buffer, size) : ReadFileBytes(handle, buffer, size);
}

// The Windows console is the scrolling console: it offers no laid-out screen,
// so none of the following is ever asked to do anything.
TerminalDevice::~TerminalDevice() = default;

bool TerminalDevice::Usable() const { return false; }

bool TerminalDevice::Size(TerminalSize&) const { return false; }

void TerminalDevice::TakeKeys(const std::string&) {}

void TerminalDevice::GiveBackKeys() {}

TerminalDevice::Wake TerminalDevice::Wait(int, std::string&) { return Wake::ENDED; }

const int STANDARD_INPUT = 0;
const int STANDARD_OUTPUT = 1;
