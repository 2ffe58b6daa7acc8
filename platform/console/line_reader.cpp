/*
 * Buffers chunks from the descriptor and hands out one line at a time, keeping later bytes for the
 * next call.
 */
#include "platform/console/line_reader.h"

#include <algorithm>

#include "platform/console/terminal_device.h"

namespace {

constexpr size_t INPUT_CHUNK_BYTES = 4096;

}  // namespace

bool LineReader::TakeLine(std::string& raw, size_t limit) {
    bool started = false;
    while (true) {
        size_t end = input.find('\n');
        size_t lineBytes = end == std::string::npos ? input.size() : end;
        // raw must not start longer than limit, or the subtraction wraps.
        raw.append(input, 0, std::min(lineBytes, limit - raw.size()));
        started = started || !input.empty();
        if (end != std::string::npos) {
            input.erase(0, end + 1);
            return true;
        }
        input.clear();
        // A last line without a line feed still counts as a line.
        if (!ReadMore()) return started;
    }
}

bool LineReader::ReadMore() {
    if (!ended) {
        char chunk[INPUT_CHUNK_BYTES];
        long long got = ReadTerminal(fd, chunk, sizeof(chunk));
        if (got > 0) {
            input.append(chunk, static_cast<size_t>(got));
            return true;
        }
    }
    // End and failure are both final; no later call reads again.
    ended = true;
    return false;
}
