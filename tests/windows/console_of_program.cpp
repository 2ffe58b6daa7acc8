/*
 * Looks a program up by its file name among the running processes, then trades this process's
 * console for that program's and opens its screen buffer.
 */
#include "tests/windows/console_of_program.h"

#include <tlhelp32.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

DWORD ProcessNamed(const std::wstring& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry;
    // Process32FirstW fails unless the size is filled in first.
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    // The search does not stop at a match, so of several processes with one name the last listed
    // is taken.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

}  // namespace

HANDLE ConsoleOfProgram(const char* program) {
    std::wstring name(program, program + std::strlen(program));
    DWORD process = ProcessNamed(name);
    // A process can have only one console, so AttachConsole would fail while the old one is held.
    FreeConsole();
    if (process == 0 || !AttachConsole(process)) return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}
