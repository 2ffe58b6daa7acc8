/*
 * Asks isatty about a descriptor and names the standard console's two.
 */
#include "platform/terminal_device.h"

#include <unistd.h>

bool IsTerminal(int fd) { return isatty(fd) == 1; }

const int STANDARD_INPUT = STDIN_FILENO;
const int STANDARD_OUTPUT = STDOUT_FILENO;
