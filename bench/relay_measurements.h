// The figures themselves, measured on four seated players. Every one of them
// runs the same way against the real server and against the baseline relay;
// only the game steps differ, since the baseline plays no game.
#pragma once

#include "bench/latency_samples.h"
#include "bench/player_seats.h"

// From one seat's send of MSG_CHAT until all four seats hold the relayed
// copy, one record at a time, the sender going round the table.
bool MeasureChatLatency(PlayerSeats& seats, int records, LatencySamples& samples);

// Chat records relayed, each to all four seats, and the time it took.
struct ThroughputTally {
    double records = 0;
    double seconds = 0;
    double PerSecond() const { return seconds > 0 ? records / seconds : 0; }
};

// All four seats send `recordsPerSeat` chat records as fast as the relay
// takes them while a reader thread per seat collects every copy.
bool MeasureChatThroughput(PlayerSeats& seats, int recordsPerSeat, ThroughputTally& tally);

// What the bench knows of a running game between two calls: whose turn it is
// and which hands have run out.
struct GameProgress {
    int turnSeat = -1;
    bool emptied[SNAPSHOT_SLOTS] = {};
};

// From the turn player's MSG_TURN until all four seats hold the MSG_STATE and
// the turn notice it causes, in a real game where nobody rings. Only plain
// flips are counted: a flip that empties a hand is followed by more records
// (elimination, winner, the next deal) and is played but not measured.
bool MeasureGameSteps(PlayerSeats& seats, GameProgress& game, int steps, LatencySamples& samples);

// The same step against the baseline relay: a turn record answered with two
// records to every seat.
bool MeasureRelayedSteps(PlayerSeats& seats, int steps, LatencySamples& samples);
