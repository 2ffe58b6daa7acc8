// The console of a running Windows program, for the test helpers that act on
// it from outside as the user would: this process leaves its own console and
// shares that program's.
#pragma once

#include <windows.h>

// The screen buffer of the console of the program named `program` (such as
// bell_client.exe); INVALID_HANDLE_VALUE when none runs.
HANDLE ConsoleOfProgram(const char* program);
