/*
 * Reads the command line from left to right into BenchOptions, whose defaults stand for whatever
 * is not given. ParseCount checks each number before it is stored, and the first argument that
 * fits no branch ends the parse with a failure line.
 */
#include "bench/bench_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bench/bench_output.h"
#include "platform/console/console.h"

namespace {

constexpr int QUICK_RECORDS = 2000;
// Small enough that a checked long always fits the int it is cast to.
constexpr long MAX_COUNT = 10000000;

// Leaves `count` untouched on failure, so the caller's default survives a bad number.
bool ParseCount(const char* text, long minimum, int& count) {
    if (text == nullptr) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old error would be
    // taken for a bad number.
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // `end == text` catches text without digits, and a character left at `end` catches input such
    // as 12x.
    if (errno != 0 || end == text || *end != '\0' || value < minimum || value > MAX_COUNT) return false;
    count = static_cast<int>(value);
    return true;
}

}  // namespace

bool ParseBenchOptions(int argc, char** argv, BenchOptions& options) {
    for (int index = 1; index < argc; ++index) {
        const char* option = argv[index];
        // Null after the last argument, which ParseCount refuses, so a trailing --records is an
        // error.
        const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(option, "--quick") == 0) {
            // The later option wins: --quick --records 500 runs 500 records, the reverse order
            // 2000.
            options.records = QUICK_RECORDS;
        } else if (std::strcmp(option, "--records") == 0 && ParseCount(value, 1, options.records)) {
            ++index;
        } else if (std::strcmp(option, "--idle") == 0 && ParseCount(value, 0, options.idleConnections)) {
            ++index;
        } else {
            // Known options with a missing or bad number arrive here too, because their conditions
            // include ParseCount.
            PrintBenchLine("unknown option or bad number; see --help");
            return false;
        }
    }
    return true;
}

void PrintBenchUsage() {
    Console& console = StandardConsole();
    console.WriteLine("usage: bell_bench [--records N] [--idle N] [--quick] [--help]");
    console.WriteLine("Measures what build/bell_server adds to a relay of the game's 1880-byte records,");
    console.WriteLine("against a minimal relay inside this program, and prints a table of both and their ratio.");
    console.WriteLine("  --records N  records per latency figure, and per player in the throughput run");
    console.WriteLine("               (default 20000)");
    console.WriteLine("  --idle N     idle connections held open for the scale figures (default 1000)");
    console.WriteLine("  --quick      a fast smoke run: --records 2000");
    console.WriteLine("  --help       this text");
    console.WriteLine("The server runs in a private network namespace where one can be made; otherwise");
    console.WriteLine("on the host's loopback, which needs ports 4040 and 4041 free.");
}
