// bell_bench: what the server adds between a player's record and everybody
// holding it, measured against a minimal relay of the same records on the
// same machine in the same run.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bench/baseline_relay.h"
#include "bench/bench_host.h"
#include "bench/bench_options.h"
#include "bench/bench_output.h"
#include "bench/flood_measurement.h"
#include "bench/idle_crowd.h"
#include "bench/player_seats.h"
#include "bench/relay_measurements.h"
#include "bench/ring_race.h"
#include "bench/server_under_test.h"
#include "shared/game_message.h"
#include "tests/e2e/e2e_support.h"

namespace {

constexpr int BASELINE_PORT = SERVER_PORT + 1;
constexpr int ACCEPT_TIMEOUT_MILLISECONDS = 5000;
// Descriptors besides the idle connections, which the baseline holds on both ends.
constexpr long SPARE_DESCRIPTORS = 64;
// The two relays take turns in blocks of this many records, so that a drift
// of the machine's speed (a busy neighbour, a clock that steps down) weighs
// on both alike and leaves the ratios standing.
constexpr int LATENCY_BLOCK = 100;
constexpr int THROUGHPUT_TURNS = 8;
// The relay figures measure what the server adds to a relay at machine speed,
// which its flood allowance would cut: they run with the allowance out of reach.
const std::vector<std::string> RELAY_OPTIONS{"--chat-rate", "100000000"};
constexpr double FLOOD_WINDOW_SECONDS = 3;
constexpr double QUICK_FLOOD_WINDOW_SECONDS = 1;

// One relay under measurement with its four players.
struct Contender {
    PlayerSeats seats;
    bool playsGame;  // the server; the baseline only relays
    GameProgress game;
    RelayFigures figures;
};

using Measure = std::function<bool(Contender& contender, int records)>;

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
    long needed = 3L * options.idleConnections + SPARE_DESCRIPTORS;
    if (RaiseOpenFileLimit() >= needed) return true;
    PrintBenchLine("the open-file limit is too low for the idle connections; lower --idle or raise ulimit -Hn");
    return false;
}

// `records` of one figure on both contenders, in alternating blocks; the
// order within a pair of blocks alternates too.
bool TakeTurns(Contender& baseline, Contender& server, int records, int block, const Measure& measure) {
    for (int done = 0, turn = 0; done < records; done += block, ++turn) {
        int count = std::min(block, records - done);
        Contender& first = turn % 2 == 0 ? baseline : server;
        Contender& second = turn % 2 == 0 ? server : baseline;
        if (!measure(first, count) || !measure(second, count)) return false;
    }
    return true;
}

bool MeasureQuietFigures(const BenchOptions& options, Contender& baseline, Contender& server) {
    PrintBenchLine("chat latency");
    if (!TakeTurns(baseline, server, options.records, LATENCY_BLOCK, [](Contender& contender, int records) {
            return MeasureChatLatency(contender.seats, records, contender.figures.chat);
        })) {
        return false;
    }
    PrintBenchLine("chat throughput");
    int throughputBlock = (options.records + THROUGHPUT_TURNS - 1) / THROUGHPUT_TURNS;
    if (!TakeTurns(baseline, server, options.records, throughputBlock, [](Contender& contender, int records) {
            return MeasureChatThroughput(contender.seats, records, contender.figures.chatThroughput);
        })) {
        return false;
    }
    PrintBenchLine("game steps");
    return TakeTurns(baseline, server, options.records, LATENCY_BLOCK, [](Contender& contender, int steps) {
        return contender.playsGame ? MeasureGameSteps(contender.seats, contender.game, steps, contender.figures.steps)
                                   : MeasureRelayedSteps(contender.seats, steps, contender.figures.steps);
    });
}

bool SeatAtServer(Contender& server) {
    if (!server.seats.Connect(SERVER_PORT) || !server.seats.JoinGame()) return false;
    server.game = GameProgress{};
    server.game.turnSeat = server.seats.FirstTurnSeat();
    return true;
}

// A fresh server for the idle crowd: its connections must be in before the
// fourth join, since the server turns connections away while a game runs.
bool MeasureCrowdedFigures(const BenchOptions& options, BaselineRelay& relay, Contender& baseline,
                           Contender& server) {
    PrintBenchLine("chat latency with the idle connections");
    ServerUnderTest crowdedServer;
    if (!crowdedServer.Start(RELAY_OPTIONS)) return false;
    long threadsBefore = crowdedServer.ThreadCount();
    long residentBefore = crowdedServer.ResidentKib();
    IdleCrowd serverCrowd;
    if (!serverCrowd.Open(SERVER_PORT, options.idleConnections, [&crowdedServer, threadsBefore](int opened) {
            return crowdedServer.WaitForThreads(threadsBefore + opened, ACCEPT_TIMEOUT_MILLISECONDS);
        })) {
        return false;
    }
    long residentAfter = crowdedServer.ResidentKib();
    if (options.idleConnections > 0 && residentBefore > 0 && residentAfter > 0) {
        server.figures.residentKibPerIdle =
            static_cast<double>(residentAfter - residentBefore) / options.idleConnections;
    }
    IdleCrowd baselineCrowd;
    if (!baselineCrowd.Open(BASELINE_PORT, options.idleConnections, [&relay](int opened) {
            return relay.WaitForConnections(static_cast<size_t>(BENCH_SEATS + opened), ACCEPT_TIMEOUT_MILLISECONDS);
        })) {
        return false;
    }
    return SeatAtServer(server) &&
           TakeTurns(baseline, server, options.records, LATENCY_BLOCK,
                     [](Contender& contender, int records) {
                         return MeasureChatLatency(contender.seats, records, contender.figures.crowdedChat);
                     }) &&
           crowdedServer.Stop();
}

bool MeasureBoth(const BenchOptions& options, Contender& baseline, Contender& server) {
    BaselineRelay relay;
    if (!relay.Start(BASELINE_PORT)) {
        PrintBenchLine("cannot listen on 127.0.0.1:4041 for the baseline relay");
        return false;
    }
    if (!baseline.seats.Connect(BASELINE_PORT) ||
        !relay.WaitForConnections(BENCH_SEATS, ACCEPT_TIMEOUT_MILLISECONDS)) {
        return false;
    }
    ServerUnderTest quietServer;
    if (!quietServer.Start(RELAY_OPTIONS) || !SeatAtServer(server) || !MeasureQuietFigures(options, baseline, server) ||
        !quietServer.Stop()) {
        return false;
    }
    return MeasureCrowdedFigures(options, relay, baseline, server);
}

bool MeasureRace(const BenchOptions& options, RingRaceFigures& race) {
    PrintBenchLine("the ring race, on quiet and on busy cores");
    return MeasureRingRace(options.ringRaces, race);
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
    if (options.ringRaceOnly) {
        RingRaceFigures race;
        if (!MeasureRace(options, race)) return 1;
        PrintRingRaceTable(race);
        return 0;
    }
    Contender baseline{{}, false, {}, {}};
    Contender server{{}, true, {}, {}};
    if (!MeasureBoth(options, baseline, server)) return 1;
    PrintBenchLine("bot games with and without floods");
    double window = options.records < BenchOptions{}.records ? QUICK_FLOOD_WINDOW_SECONDS : FLOOD_WINDOW_SECONDS;
    if (!MeasureGamesUnderFlood(window, server.figures.flood)) return 1;
    RingRaceFigures race;
    if (!MeasureRace(options, race)) return 1;
    PrintFigureTable(options, server.figures, baseline.figures);
    PrintRingRaceTable(race);
    return 0;
}
