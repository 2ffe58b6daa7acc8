// The figures themselves, measured on four seated players. Every one of them
// runs the same way against the real server and against the baseline relay;
// only the game steps differ, since the baseline plays no game.
#pragma once

#include "bench/latency_samples.h"
#include "bench/player_seats.h"

// From one seat's send of MSG_CHAT until all four seats hold the relayed
// copy, one record at a time, the sender going round the table.
bool MeasureChatLatency(PlayerSeats& seats, int records, LatencySamples& samples);

// All four seats send `recordsPerSeat` chat records as fast as the relay
// takes them while a reader thread per seat collects every copy. The result
// is chat records relayed (each to all four seats) per second.
bool MeasureChatThroughput(PlayerSeats& seats, int recordsPerSeat, double& recordsPerSecond);

// From the turn player's MSG_TURN until all four seats hold the MSG_STATE and
// the turn notice it causes, in a real game where nobody rings. Only plain
// flips are counted: a flip that empties a hand is followed by more records
// (elimination, winner, the next deal) and is played but not measured.
bool MeasureGameSteps(PlayerSeats& seats, int steps, LatencySamples& samples);

// The same step against the baseline relay: a turn record answered with two
// records to every seat.
bool MeasureRelayedSteps(PlayerSeats& seats, int steps, LatencySamples& samples);
