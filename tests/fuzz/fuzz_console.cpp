#include "tests/fuzz/fuzz_console.h"

#include <fcntl.h>

#include "platform/console/console.h"

namespace {

struct FuzzConsoles {
    // The program's own console on standard output is not needed again.
    FuzzConsoles() { delete ReplaceStandardConsole(&onPipe); }

    int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    Console onPipe{sink, -1, ConsoleOptions{false, "CP949"}};
    Console onTerminal{sink, -1, ConsoleOptions{true, "UTF-8"}};
};

}  // namespace

void UseFuzzConsole(uint8_t selector) {
    static FuzzConsoles consoles;
    ReplaceStandardConsole(selector & 1 ? &consoles.onTerminal : &consoles.onPipe);
}
