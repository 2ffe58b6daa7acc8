// What bell_bench prints: progress and failure lines, and the table of
// figures with the goals they are held to.
#pragma once

#include "bench/bench_options.h"
#include "bench/flood_measurement.h"
#include "bench/latency_samples.h"
#include "bench/relay_measurements.h"
#include "bench/ring_race.h"

// The figures of one relay, the server or the baseline.
struct RelayFigures {
    LatencySamples chat;
    ThroughputTally chatThroughput;
    LatencySamples steps;
    LatencySamples crowdedChat;  // with the idle connections open
    double residentKibPerIdle = -1;  // server only
    FloodTable flood;                // server only
};

// "bell_bench: " and the text, as one line: progress, or why the run failed.
void PrintBenchLine(const char* text);

// The table as Markdown, ready for docs/performance.md.
void PrintFigureTable(const BenchOptions& options, RelayFigures& server, RelayFigures& baseline);

// The share of races the earlier ring won, per gap, quiet and loaded, with
// the goals they are held to.
void PrintRingRaceTable(const RingRaceFigures& figures);
