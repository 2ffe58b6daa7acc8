// Consoles that write to /dev/null: the targets go through the real output
// paths, conversion and terminal emulation included, without printing.
#pragma once

#include <cstdint>

// Makes one of them the standard console: an odd selector a UTF-8 terminal
// (colours, fill columns, the 80-column wrap), an even one a pipe that takes
// CP949 as it is.
void UseFuzzConsole(uint8_t selector);
