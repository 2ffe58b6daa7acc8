// The command line of bell_bench.
#pragma once

struct BenchOptions {
    int records = 20000;          // per latency figure, and per seat in the throughput run
    int idleConnections = 1000;   // held open for the scale figures
    int ringRaces = 200;          // per gap, quiet and loaded
    bool ringRaceOnly = false;    // the ring race and nothing else
    bool help = false;
};

// False, with a failure line, for an option it does not know or a bad number.
bool ParseBenchOptions(int argc, char** argv, BenchOptions& options);
void PrintBenchUsage();
