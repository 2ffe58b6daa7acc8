#include "bench/bench_options.h"

#include <vector>

#include "bench/bench_output.h"
#include "platform/console/console.h"
#include "shared/command_line.h"

namespace {

constexpr int QUICK_RECORDS = 2000;
constexpr long MAX_COUNT = 10000000;

enum OptionId { RECORDS, IDLE, QUICK };

const std::vector<CommandLineOption> OPTIONS = {
    {"records", true, RECORDS},
    {"idle", true, IDLE},
    {"quick", false, QUICK},
};

bool TakeOption(const CommandLineItem& item, BenchOptions& options) {
    if (item.id == QUICK) {
        options.records = QUICK_RECORDS;
        return true;
    }
    if (item.id == RECORDS) return ReadWholeNumber(item.value, 1, MAX_COUNT, options.records);
    return ReadWholeNumber(item.value, 0, MAX_COUNT, options.idleConnections);
}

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
