// bell_bench: what the server adds between a player's record and everybody
// holding it, measured against a minimal relay of the same records on the
// same machine in the same run.
#include <string>

#include "bench/baseline_relay.h"
#include "bench/bench_host.h"
#include "bench/bench_options.h"
#include "bench/bench_output.h"
#include "bench/idle_crowd.h"
#include "bench/player_seats.h"
#include "bench/relay_measurements.h"
#include "bench/server_under_test.h"
#include "shared/game_message.h"
#include "tests/e2e/e2e_support.h"

namespace {

constexpr int BASELINE_PORT = SERVER_PORT + 1;
constexpr int ACCEPT_TIMEOUT_MILLISECONDS = 5000;
// Descriptors besides the idle connections, on both ends of them and ours.
constexpr long SPARE_DESCRIPTORS = 64;

using StepMeasure = bool (*)(PlayerSeats& seats, int steps, LatencySamples& samples);

bool EnterBenchNetwork() {
    std::string before = NetworkNamespaceId();
    std::string why;
    if (!EnterTestNetwork(why)) {
        PrintBenchLine(why.c_str());
        return false;
    }
    PrintBenchLine(NetworkNamespaceId() != before
                       ? "in a private network namespace: ports 4040 and 4041 are ours alone"
                       : "no private network namespace can be made here: on the host's loopback, where "
                         "port 4040 is free; other traffic on this machine may show in the figures");
    return true;
}

bool EnoughDescriptors(const BenchOptions& options) {
    long needed = 3L * options.idleConnections + SPARE_DESCRIPTORS;  // the baseline holds both ends
    if (RaiseOpenFileLimit() >= needed) return true;
    PrintBenchLine("the open-file limit is too low for the idle connections; lower --idle or raise ulimit -Hn");
    return false;
}

// The figures that need no idle crowd.
bool MeasureQuietFigures(PlayerSeats& seats, const BenchOptions& options, StepMeasure measureSteps,
                         RelayFigures& figures) {
    PrintBenchLine("  chat latency");
    if (!MeasureChatLatency(seats, options.records, figures.chat)) return false;
    PrintBenchLine("  chat throughput");
    if (!MeasureChatThroughput(seats, options.records, figures.chatPerSecond)) return false;
    PrintBenchLine("  game steps");
    return measureSteps(seats, options.records, figures.steps);
}

bool MeasureBaseline(const BenchOptions& options, RelayFigures& figures) {
    PrintBenchLine("baseline relay");
    BaselineRelay relay;
    if (!relay.Start(BASELINE_PORT)) {
        PrintBenchLine("cannot listen on 127.0.0.1:4041 for the baseline relay");
        return false;
    }
    PlayerSeats seats;
    if (!seats.Connect(BASELINE_PORT) || !relay.WaitForConnections(BENCH_SEATS, ACCEPT_TIMEOUT_MILLISECONDS) ||
        !MeasureQuietFigures(seats, options, MeasureRelayedSteps, figures)) {
        return false;
    }
    PrintBenchLine("  chat latency with the idle connections");
    IdleCrowd crowd;
    auto accepted = [&relay](int opened) {
        return relay.WaitForConnections(static_cast<size_t>(BENCH_SEATS + opened), ACCEPT_TIMEOUT_MILLISECONDS);
    };
    return crowd.Open(BASELINE_PORT, options.idleConnections, accepted) &&
           MeasureChatLatency(seats, options.records, figures.crowdedChat);
}

bool MeasureServer(const BenchOptions& options, RelayFigures& figures) {
    PrintBenchLine("build/bell_server");
    ServerUnderTest server;
    PlayerSeats seats;
    if (!server.Start() || !seats.Connect(SERVER_PORT) || !seats.JoinGame() ||
        !MeasureQuietFigures(seats, options, MeasureGameSteps, figures)) {
        return false;
    }
    return server.Stop();
}

// A fresh server: the idle connections must be in before the fourth join,
// since the server turns connections away while a game runs.
bool MeasureCrowdedServer(const BenchOptions& options, RelayFigures& figures) {
    PrintBenchLine("build/bell_server with the idle connections");
    ServerUnderTest server;
    if (!server.Start()) return false;
    long threadsBefore = server.ThreadCount();
    long residentBefore = server.ResidentKib();
    IdleCrowd crowd;
    auto accepted = [&server, threadsBefore](int opened) {
        return server.WaitForThreads(threadsBefore + opened, ACCEPT_TIMEOUT_MILLISECONDS);
    };
    if (!crowd.Open(SERVER_PORT, options.idleConnections, accepted)) return false;
    long residentAfter = server.ResidentKib();
    if (options.idleConnections > 0 && residentBefore > 0 && residentAfter > 0) {
        figures.residentKibPerIdle = static_cast<double>(residentAfter - residentBefore) / options.idleConnections;
    }
    PlayerSeats seats;
    if (!seats.Connect(SERVER_PORT) || !seats.JoinGame()) return false;
    PrintBenchLine("  chat latency");
    return MeasureChatLatency(seats, options.records, figures.crowdedChat) && server.Stop();
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, options)) return 2;
    if (options.help) {
        PrintBenchUsage();
        return 0;
    }
    // The namespace comes first: it must be entered before any thread starts.
    if (!EnterBenchNetwork() || !EnoughDescriptors(options)) return 1;
    NetStartup();
    RelayFigures baseline;
    RelayFigures server;
    if (!MeasureBaseline(options, baseline) || !MeasureServer(options, server) ||
        !MeasureCrowdedServer(options, server)) {
        return 1;
    }
    PrintFigureTable(options, server, baseline);
    return 0;
}
