// The table picture from any snapshot at all: fruits and counts out of range,
// names without a terminator, numbers of any size. The drawing stays inside
// its cards and fields.
//
// Input: one byte that picks the console (a pipe in CP949, or a UTF-8
// terminal), then one snapshot of 1880 bytes, filled up with zeros.
#include <cstdint>
#include <cstring>

#include "client/table_renderer.h"
#include "shared/game_message.h"
#include "tests/fuzz/fuzz_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    UseFuzzConsole(data[0]);
    GameMessage snapshot;
    std::memset(&snapshot, 0, sizeof(snapshot));
    std::memcpy(&snapshot, data + 1, size - 1 < sizeof(snapshot) ? size - 1 : sizeof(snapshot));
    ShowTable(snapshot);
    return 0;
}
