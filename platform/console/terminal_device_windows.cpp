#include "platform/console/terminal_device.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/console/console_painter.h"
#include "platform/console/console_sink.h"
#include "platform/console/key_translator.h"
#include "platform/console/wide_text.h"

namespace {

// A UTF-16 unit becomes at most two CP949 bytes.
constexpr size_t CP949_BYTES_PER_UNIT = 2;
// What a console line typed as Ctrl+Z and Enter begins with: the end of input.
constexpr wchar_t END_OF_INPUT = 0x1A;
constexpr DWORD RECORDS_AT_ONCE = 64;
// More than a keyboard line keeps: a line the console edited comes whole.
constexpr size_t LINE_BYTES = 4 * 1024;
// The console reports a new buffer size, but not every change of the
// window's (its height, where the buffer is taller): the window is looked
// at this often while keys are awaited.
constexpr int WINDOW_LOOK_MILLISECONDS = 200;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

// Output on Windows. To a console, the CP949 text goes out as UTF-16 through
// the wide-character console call, so Korean shows whatever code page the
// console has, and attributes and the laid-out screen go through the console
// API (ConsolePainter); to a pipe or a file, the CP949 bytes go out as they
// are.
class WindowsConsoleSink : public ConsoleSink {
public:
    explicit WindowsConsoleSink(HANDLE handle) : handle(handle), console(IsConsole(handle)), painter(handle) {}

    void Write(const std::string& bytes) override {
        if (bytes.empty()) return;
        if (console)
            WriteToConsole(bytes);
        else
            WriteToFile(bytes);
    }

    void ChangeAttribute(std::string& pending, int attribute) override {
        if (!console) {
            ConsoleSink::ChangeAttribute(pending, attribute);
            return;
        }
        Write(pending);
        pending.clear();
        painter.SetAttribute(attribute);
    }

private:
    // The console gets text, already cut into whole characters, with peer
    // text's control bytes already "?", and the laid-out screen's sequences,
    // which the painter carries out with the console's own calls.
    void WriteToConsole(const std::string& bytes) { painter.Write(bytes); }

    void WriteToFile(const std::string& bytes) {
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

    HANDLE handle;
    bool console;
    ConsolePainter painter;
};

// Keyboard text from the console as UTF-16, turned into CP949 (a mark for
// what CP949 cannot hold), with the console's carriage returns dropped so that a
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
    std::string cp949 = WideToCp949(wide.data(), wide.size(), UNHELD_MARK);
    size_t kept = std::min(cp949.size(), size);
    std::copy(cp949.begin(), cp949.begin() + static_cast<std::ptrdiff_t>(kept), buffer);
    return cp949.empty() ? -1 : static_cast<long long>(kept);
}

long long ReadFileBytes(HANDLE file, char* buffer, size_t size) {
    DWORD got = 0;
    if (ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr)) return got;
    // The writer of a pipe has closed it: the end of the input.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

KeyTranslator translator;

// What the console was set to before the keys were taken, for a Ctrl-C or a
// closed window that ends the program meanwhile.
HANDLE takenInput = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
TerminalSize lastSize;

BOOL WINAPI OnEnding(DWORD) {
    if (takenInput != INVALID_HANDLE_VALUE) SetConsoleMode(takenInput, savedInputMode);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(output, &info)) {
        SetConsoleTextAttribute(output, 7);
        SetConsoleCursorPosition(output, COORD{info.srWindow.Left, info.srWindow.Bottom});
        DWORD written = 0;
        WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
    }
    return FALSE;  // and the system ends the program
}

bool WindowSize(HANDLE output, TerminalSize& size) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return false;
    size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    size.columns = info.srWindow.Right - info.srWindow.Left + 1;
    return size.rows > 0 && size.columns > 0;
}

bool WindowChanged(HANDLE output) {
    TerminalSize now;
    return WindowSize(output, now) && (now.rows != lastSize.rows || now.columns != lastSize.columns);
}

// While the console edits lines itself, a key starts a whole line, read
// through the console's own line editing. False when no key waits.
bool TakeWholeLine(HANDLE input, std::string& keys, long long& got) {
    INPUT_RECORD records[RECORDS_AT_ONCE];
    DWORD count = 0;
    got = -1;
    if (!PeekConsoleInputW(input, records, RECORDS_AT_ONCE, &count)) return true;
    bool keyWaits = std::any_of(records, records + count, [](const INPUT_RECORD& record) {
        return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
    });
    if (!keyWaits) return false;
    char line[LINE_BYTES];
    got = ReadConsoleAsCp949(input, line, sizeof(line));
    if (got > 0) keys.append(line, static_cast<size_t>(got));
    return true;
}

// Key events and size events are taken, others passed over.
TerminalDevice::Wake TakeEvents(HANDLE input, std::string& keys) {
    INPUT_RECORD records[RECORDS_AT_ONCE];
    DWORD count = 0;
    if (!ReadConsoleInputW(input, records, RECORDS_AT_ONCE, &count)) return TerminalDevice::Wake::ENDED;
    bool window = false;
    size_t before = keys.size();
    for (DWORD i = 0; i < count; ++i) {
        if (records[i].EventType == KEY_EVENT) translator.Take(records[i].Event.KeyEvent, keys);
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) window = true;
    }
    translator.Flush(keys);
    if (window) return TerminalDevice::Wake::WINDOW;
    return keys.size() > before ? TerminalDevice::Wake::KEYS : TerminalDevice::Wake::QUIET;
}

}  // namespace

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

// A console started from cmd.exe or another program also lists them; the
// list holds this program alone only in a console opened for it.
bool ConsoleClosesWithThisProgram() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

std::unique_ptr<ConsoleSink> OpenConsoleSink(int fd) { return std::make_unique<WindowsConsoleSink>(HandleOf(fd)); }

long long ReadTerminal(int fd, char* buffer, size_t size) {
    HANDLE handle = HandleOf(fd);
    return IsConsole(handle) ? ReadConsoleAsCp949(handle, buffer, size) : ReadFileBytes(handle, buffer, size);
}

TerminalDevice::~TerminalDevice() { GiveBackKeys(); }

// A console has no foreground and background: one that is keyboard and
// screen at once is this program's.
bool TerminalDevice::Usable() const { return IsConsole(HandleOf(inputFd)) && IsConsole(HandleOf(outputFd)); }

bool TerminalDevice::Size(TerminalSize& size) const {
    if (!WindowSize(HandleOf(outputFd), size)) return false;
    lastSize = size;
    return true;
}

// The console's own line editing and echo go; Ctrl-C still ends the
// program, and window changes come as events. The screen's restoring bytes
// are the painter's to carry out, which a handler of Ctrl-C cannot reach:
// it puts the cursor below everything instead.
void TerminalDevice::TakeKeys(const std::string&) {
    if (takingKeys) return;
    HANDLE input = HandleOf(inputFd);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) return;
    DWORD keysMode = (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT)) |
                     ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    if (!SetConsoleMode(input, keysMode)) return;
    takenInput = input;
    savedInputMode = mode;
    SetConsoleCtrlHandler(OnEnding, TRUE);
    takingKeys = true;
}

void TerminalDevice::GiveBackKeys() {
    if (!takingKeys) return;
    SetConsoleCtrlHandler(OnEnding, FALSE);
    SetConsoleMode(takenInput, savedInputMode);
    takenInput = INVALID_HANDLE_VALUE;
    takingKeys = false;
}

TerminalDevice::Wake TerminalDevice::Wait(int milliseconds, std::string& keys) {
    HANDLE input = HandleOf(inputFd);
    HANDLE output = HandleOf(outputFd);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int slice = WINDOW_LOOK_MILLISECONDS;
        if (milliseconds >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Wake::QUIET;
            slice = std::min<int>(slice, static_cast<int>(left.count()));
        }
        DWORD waited = WaitForSingleObject(input, static_cast<DWORD>(slice));
        if (waited == WAIT_FAILED) return Wake::ENDED;
        if (waited == WAIT_OBJECT_0) {
            long long got = 0;
            if (!takingKeys && TakeWholeLine(input, keys, got)) return got > 0 ? Wake::KEYS : Wake::ENDED;
            Wake wake = TakeEvents(input, keys);
            if (wake != Wake::QUIET) return wake;
        }
        if (WindowChanged(output)) return Wake::WINDOW;
    }
}

const int STANDARD_INPUT = 0;
const int STANDARD_OUTPUT = 1;
