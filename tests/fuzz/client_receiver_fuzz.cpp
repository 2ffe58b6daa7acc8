// Whatever a server, or something that poses as one, may send the client: the
// receiver prints it within its fields, draws every snapshot and keeps it,
// and never reads or writes past a record.
//
// Input: one byte that picks the console (a pipe in CP949, or a UTF-8
// terminal with its colours, fill columns and 80-column wrap), then records
// of 1880 bytes; a short last one is filled up with zeros.
#include <cstdint>
#include <cstring>

#include "client/receiver.h"
#include "shared/game_message.h"
#include "tests/fuzz/fuzz_console.h"

namespace {

void NoPause(int) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ReplacePause(NoPause);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    UseFuzzConsole(data[0]);
    for (size_t at = 1; at < size; at += sizeof(GameMessage)) {
        GameMessage message;
        size_t length = size - at < sizeof(message) ? size - at : sizeof(message);
        std::memset(&message, 0, sizeof(message));
        std::memcpy(&message, data + at, length);
        HandleServerMessage(message);
    }
    return 0;
}
