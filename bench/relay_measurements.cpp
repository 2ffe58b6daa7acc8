/*
 * Times records through a relay by sending from one seat and reading the answers on all four. Chat
 * latency and relayed steps share MeasureRoundRobin, game steps follow the turn from notice to
 * notice, and throughput runs a reader and a sender thread per seat. Each seat's stream is read
 * strictly in order, so a measurement has to consume every record it causes, or the next one would
 * read leftovers as its answer.
 */
#include "bench/relay_measurements.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/bench_output.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr MessageType CHAT_ANSWER[] = {MSG_CHAT};
constexpr MessageType STEP_ANSWER[] = {MSG_STATE, MSG_NOTICE};
constexpr MessageType ELIMINATION_NOTICE[] = {MSG_NOTICE};
constexpr MessageType RELAYED_STEP_ANSWER[] = {MSG_TURN, MSG_TURN};
constexpr MessageType NEXT_DEAL[] = {MSG_NOTICE, MSG_NEW_GAME, MSG_STATE, MSG_NOTICE};  // winner notice first
// The length of the longest answer, NEXT_DEAL; it sizes the buffers that ExpectOnEverySeat fills.
constexpr int MAX_ANSWER = 4;
constexpr int MAX_WARM_UP_RECORDS = 1000;

// A tenth of the counted records, at most 1000: 500 give 50, 20000 give 1000, and fewer than 10
// give none.
int WarmUpRecords(int records) { return std::min(records / 10, MAX_WARM_UP_RECORDS); }

// Every seat receives `count` records of the given types, in order; the
// records of the first seat are kept in `firstSeat`.
bool ExpectOnEverySeat(PlayerSeats& seats, const MessageType* types, int count, GameMessage* firstSeat) {
    GameMessage scratch;
    // Seats are read one after another; records for a later seat wait in its socket meanwhile, so
    // the end of the loop marks the moment when the slowest seat has been served.
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        for (int index = 0; index < count; ++index) {
            GameMessage& record = seat == 0 ? firstSeat[index] : scratch;
            if (!seats.Receive(seat, record)) {
                PrintBenchLine("a record did not arrive in time");
                return false;
            }
            if (record.type != types[index]) {
                PrintBenchLine("a record of another type than expected arrived");
                return false;
            }
        }
    }
    return true;
}

// One round: `record` from `sender`, then every answer on every seat.
bool TimeRound(PlayerSeats& seats, int sender, const GameMessage& record, const MessageType* answer, int count,
               GameMessage* firstSeat, Clock::duration& elapsed) {
    Clock::time_point start = Clock::now();
    if (!seats.Send(sender, record)) {
        PrintBenchLine("a record could not be sent");
        return false;
    }
    if (!ExpectOnEverySeat(seats, answer, count, firstSeat)) return false;
    // Set only on success; after a failure the caller must not use `elapsed`.
    elapsed = Clock::now() - start;
    return true;
}

// Hands that the snapshot shows empty for the first time; each of those
// players is eliminated at the end of the step.
int MarkNewlyEmptied(const GameMessage& state, bool (&emptied)[SNAPSHOT_SLOTS]) {
    int newly = 0;
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
        // `emptied` outlives the call, so a hand that stays empty counts once. Without it, each
        // later flip would wait for an elimination notice that is not sent again.
        if (state.players[slot].handCount == 0 && !emptied[slot]) {
            emptied[slot] = true;
            ++newly;
        }
    }
    return newly;
}

int CountEmptied(const bool (&emptied)[SNAPSHOT_SLOTS]) {
    return static_cast<int>(std::count(std::begin(emptied), std::end(emptied), true));
}

// After a flip that emptied hands: one elimination notice per emptied hand,
// and when one player is left, the winner notice and the next deal, whose
// turn notice then names the next turn player.
bool FollowGameEnd(PlayerSeats& seats, int newlyEmptied, bool (&emptied)[SNAPSHOT_SLOTS], GameMessage& turnNotice) {
    GameMessage records[MAX_ANSWER];
    for (int notice = 0; notice < newlyEmptied; ++notice) {
        if (!ExpectOnEverySeat(seats, ELIMINATION_NOTICE, 1, records)) return false;
    }
    // With at least two hands left the game goes on, and `turnNotice` keeps the notice that came
    // with the flip.
    if (CountEmptied(emptied) < SNAPSHOT_SLOTS - 1) return true;
    if (!ExpectOnEverySeat(seats, NEXT_DEAL, MAX_ANSWER, records)) return false;
    // The next deal starts a new game, so hands that ran out in the old one must be able to count
    // again.
    std::fill(std::begin(emptied), std::end(emptied), false);
    turnNotice = records[MAX_ANSWER - 1];
    return true;
}

using SeatRecord = const GameMessage& (PlayerSeats::*)(int seat) const;

// Rounds with the sender going round the table, after a warm-up that is not
// counted.
bool MeasureRoundRobin(PlayerSeats& seats, int records, SeatRecord record, const MessageType* answer, int count,
                       LatencySamples& samples) {
    int warmUp = WarmUpRecords(records);
    GameMessage firstSeat[MAX_ANSWER];
    // For 100 records the warm-up is 10: rounds 0 to 109 are played, and 10 to 109 are sampled.
    for (int round = 0; round < warmUp + records; ++round) {
        int sender = round % BENCH_SEATS;
        Clock::duration elapsed;
        if (!TimeRound(seats, sender, (seats.*record)(sender), answer, count, firstSeat, elapsed)) return false;
        if (round >= warmUp) samples.Add(elapsed);
    }
    return true;
}

}  // namespace

bool MeasureChatLatency(PlayerSeats& seats, int records, LatencySamples& samples) {
    return MeasureRoundRobin(seats, records, &PlayerSeats::Chat, CHAT_ANSWER, 1, samples);
}

bool MeasureChatThroughput(PlayerSeats& seats, int recordsPerSeat, ThroughputTally& tally) {
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    // Every chat record comes back to all four seats, the sender's included: 1000 per seat mean
    // 4000 copies for each reader.
    int copiesPerSeat = recordsPerSeat * BENCH_SEATS;
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        // The readers start before the clock and the senders, so that copies are drained from the
        // first send on and full sockets do not hold up the relay.
        threads.emplace_back([&seats, &failed, seat, copiesPerSeat] {
            GameMessage copy;
            for (int received = 0; received < copiesPerSeat && !failed; ++received) {
                // The shared flag makes the other threads stop at their next pass; a reader
                // already waiting in Receive first runs into its receive timeout.
                if (!seats.Receive(seat, copy) || copy.type != MSG_CHAT) failed = true;
            }
        });
    }
    Clock::time_point start = Clock::now();
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        threads.emplace_back([&seats, &failed, seat, recordsPerSeat] {
            for (int sent = 0; sent < recordsPerSeat && !failed; ++sent) {
                if (!seats.Send(seat, seats.Chat(seat))) failed = true;
            }
        });
    }
    // The clock stops once the last reader has its last copy, not when the last record was sent.
    for (std::thread& thread : threads) thread.join();
    std::chrono::duration<double> seconds = Clock::now() - start;
    if (failed) {
        PrintBenchLine("the throughput run lost records");
        return false;
    }
    // `copiesPerSeat` is also the number of distinct records sent by all seats together, so a
    // record counts once and not once per copy. Runs add up in the tally; a failed one adds
    // nothing.
    tally.records += copiesPerSeat;
    tally.seconds += seconds.count();
    return true;
}

bool MeasureGameSteps(PlayerSeats& seats, GameProgress& game, int steps, LatencySamples& samples) {
    int warmUp = WarmUpRecords(steps);
    GameMessage answer[MAX_ANSWER];
    // Only flips that empty no hand advance `plain`, so the loop may play more flips than warmUp +
    // steps. `game.turnSeat` must name a seat on entry, since it picks the sender.
    for (int plain = 0; plain < warmUp + steps;) {
        Clock::duration elapsed;
        if (!TimeRound(seats, game.turnSeat, seats.Turn(game.turnSeat), STEP_ANSWER, 2, answer, elapsed)) {
            return false;
        }
        int newlyEmptied = MarkNewlyEmptied(answer[0], game.emptied);
        // The increment runs only for a plain flip, and the comparison uses the value before it:
        // with a warm-up of 10, values 0 to 9 are dropped and 10 is the first one sampled.
        if (newlyEmptied == 0 && plain++ >= warmUp) samples.Add(elapsed);
        // When the game ends here, answer[1] is replaced by the next deal's turn notice, so the
        // line below finds the right seat in either case.
        if (newlyEmptied > 0 && !FollowGameEnd(seats, newlyEmptied, game.emptied, answer[1])) return false;
        game.turnSeat = seats.SeatNamedByTurnNotice(answer[1]);
        if (game.turnSeat < 0) {
            PrintBenchLine("a flip was not followed by a turn notice");
            return false;
        }
    }
    return true;
}

bool MeasureRelayedSteps(PlayerSeats& seats, int steps, LatencySamples& samples) {
    return MeasureRoundRobin(seats, steps, &PlayerSeats::Turn, RELAYED_STEP_ANSWER, 2, samples);
}
