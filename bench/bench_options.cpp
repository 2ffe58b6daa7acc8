/*
 * Turns the arguments of bell_bench into a BenchOptions, on top of the defaults the struct already
 * holds. ParseBenchOptions pulls items one at a time and applies each at once, so a later option
 * overrides an earlier one, and it stops at the first item that cannot be taken, leaving the
 * earlier ones applied. The usage text repeats the defaults and the quick values as plain text, so
 * both places must change together.
 */
#include "bench/bench_options.h"

#include <vector>

#include "bench/bench_output.h"
#include "platform/console/console.h"
#include "shared/command_line.h"

namespace {

constexpr int QUICK_RECORDS = 2000;
constexpr int QUICK_RING_RACES = 50;
constexpr long MAX_COUNT = 10000000;

enum OptionId { RECORDS, IDLE, QUICK, RING_RACES, RING_RACE_ONLY };

const std::vector<CommandLineOption> OPTIONS = {
    {"records", true, RECORDS},
    {"idle", true, IDLE},
    {"quick", false, QUICK},
    {"ring-races", true, RING_RACES},
    {"ring-race-only", false, RING_RACE_ONLY},
};

bool TakeOption(const CommandLineItem& item, BenchOptions& options) {
    if (item.id == QUICK) {
        // The order on the command line counts: --quick --records 500 leaves 500 records, while
        // --records 500 --quick ends with 2000.
        options.records = QUICK_RECORDS;
        options.ringRaces = QUICK_RING_RACES;
        return true;
    }
    if (item.id == RING_RACE_ONLY) return options.ringRaceOnly = true;
    if (item.id == RING_RACES) return ReadWholeNumber(item.value, 1, MAX_COUNT, options.ringRaces);
    if (item.id == RECORDS) return ReadWholeNumber(item.value, 1, MAX_COUNT, options.records);
    // What is left is IDLE; a new id needs a line of its own above, or its value would land in the
    // idle count. The lower bound is zero here, since a run without idle connections is allowed.
    return ReadWholeNumber(item.value, 0, MAX_COUNT, options.idleConnections);
}

// Help counts as taken, so the loop goes on to the next item. An item that is neither help nor an
// option is refused.
bool Take(const CommandLineItem& item, BenchOptions& options) {
    if (item.kind == CommandLineKind::HELP) return options.help = true;
    return item.kind == CommandLineKind::OPTION && TakeOption(item, options);
}

}  // namespace

bool ParseBenchOptions(int argc, char** argv, BenchOptions& options) {
    CommandLine commandLine(argc, argv, OPTIONS);
    for (CommandLineItem item = commandLine.Next(); item.kind != CommandLineKind::END; item = commandLine.Next()) {
        if (!Take(item, options)) {
            PrintBenchLine("unknown option or bad number; see --help");
            return false;
        }
    }
    return true;
}

void PrintBenchUsage() {
    Console& console = StandardConsole();
    console.WriteLine("usage: bell_bench [--records N] [--idle N] [--quick] [--ring-races N] [--ring-race-only] [--help]");
    console.WriteLine("Measures what build/bell_server adds to a relay of the game's 1880-byte records,");
    console.WriteLine("against a minimal relay inside this program, and prints a table of both and their ratio.");
    console.WriteLine("  --records N  records per latency figure, and per player in the throughput run");
    console.WriteLine("               (default 20000)");
    console.WriteLine("  --idle N     idle connections held open for the scale figures (default 1000)");
    console.WriteLine("  --quick      a fast smoke run: --records 2000 --ring-races 50");
    console.WriteLine("  --ring-races N    races of two rings per gap, on quiet and on busy cores (default 200)");
    console.WriteLine("  --ring-race-only  the ring race alone");
    console.WriteLine("  --help       this text");
    console.WriteLine("The server runs in a private network namespace where one can be made; otherwise");
    console.WriteLine("on the host's loopback, which needs ports 4040 and 4041 free.");
}
