#include "bench/ring_race.h"

#include <chrono>
#include <thread>

#include "bench/bench_output.h"
#include "bench/busy_cores.h"
#include "bench/player_seats.h"
#include "bench/server_under_test.h"
#include "shared/game_notices.h"

namespace {

using Clock = std::chrono::steady_clock;

// As many as the busy host the race is held to: three busy loops on the
// server's cores.
constexpr int SERVER_CORES = 3;
constexpr int GAPS_MICROSECONDS[] = {50, 100, 500, 2000};
constexpr int OBSERVER = 0;
// Every session is back waiting in its receive when the next race starts,
// as at a table where rings come seconds apart.
constexpr std::chrono::milliseconds BETWEEN_RACES{3};

// A sleep would end far later than the gap on a busy host.
void SpinFor(std::chrono::microseconds gap) {
    Clock::time_point until = Clock::now() + gap;
    while (Clock::now() < until) {
    }
}

// The table as the observer's records tell it.
struct TableView {
    int turnSeat = -1;
    bool holdsCards[BENCH_SEATS] = {};
};

void Follow(const PlayerSeats& seats, const GameMessage& record, TableView& view) {
    int named = seats.SeatNamedByTurnNotice(record);
    if (named >= 0) view.turnSeat = named;
    if (record.type != MSG_STATE) return;
    for (const PlayerSnapshot& player : record.players) {
        int seat = seats.SeatNamed(player.name);
        if (seat >= 0) view.holdsCards[seat] = player.handCount > 0;
    }
}

// A flip moves the cards, so that both rings of the race are judged: a ring
// on cards that have not moved since its sender's last miss never is. Read
// on every seat up to the turn notice after the flip's snapshot.
bool Flip(PlayerSeats& seats, TableView& view) {
    if (!seats.Send(view.turnSeat, seats.Turn(view.turnSeat))) return false;
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        bool flipped = false;
        GameMessage record;
        do {
            if (!seats.Receive(seat, record)) {
                PrintBenchLine("a flip of the ring race was never shown");
                return false;
            }
            if (seat == OBSERVER) Follow(seats, record, view);
            flipped = flipped || record.type == MSG_STATE;
        } while (!flipped || seats.SeatNamedByTurnNotice(record) < 0);
    }
    return true;
}

// Reads one seat until both rings have been answered: judged (the ring
// relayed, its snapshot and its turn notice) or, behind a ring that took
// the piles, ignored. `first` is the ringer judged first.
bool ReadRace(PlayerSeats& seats, int seat, const int ringers[2], int& first, TableView& view) {
    int judged = 0, ignored = 0, states = 0, turns = 0;
    first = -1;
    GameMessage record;
    while (judged + ignored < 2 || states < judged || turns < judged) {
        if (!seats.Receive(seat, record)) {
            PrintBenchLine("a ring of the race was never answered");
            return false;
        }
        if (seat == OBSERVER) Follow(seats, record, view);
        int ignoredSeat = seats.SeatNamedByNotice(record, RING_IGNORED_NOTICE_END);
        if (ignoredSeat == ringers[0] || ignoredSeat == ringers[1]) ++ignored;
        if (record.type == MSG_BELL && judged++ == 0) first = seats.SeatNamed(record.name);
        if (judged == 0) continue;
        if (record.type == MSG_STATE) ++states;
        if (seats.SeatNamedByTurnNotice(record) >= 0) ++turns;
    }
    return true;
}

// Two seats that hold cards, so that neither ring is ignored for its
// sender being out; who rings first takes turns.
bool PickRingers(const TableView& view, int race, int ringers[2]) {
    int found = 0;
    for (int step = 0; step < BENCH_SEATS && found < 2; ++step) {
        int seat = (race + step) % BENCH_SEATS;
        if (view.holdsCards[seat]) ringers[found++] = seat;
    }
    return found == 2;
}

// The races at one gap: `earlierFirst` of `counted` were judged earlier
// ring first.
bool RunRaces(PlayerSeats& seats, TableView& view, int races, std::chrono::microseconds gap, int& earlierFirst) {
    earlierFirst = 0;
    for (int race = 0; race < races; ++race) {
        int ringers[2];
        if (!Flip(seats, view)) return false;
        if (!PickRingers(view, race, ringers)) {
            --race;
            continue;
        }
        std::this_thread::sleep_for(BETWEEN_RACES);
        if (!seats.Send(ringers[0], seats.Bell(ringers[0]))) return false;
        SpinFor(gap);
        if (!seats.Send(ringers[1], seats.Bell(ringers[1]))) return false;
        int first = -1;
        for (int seat = 0; seat < BENCH_SEATS; ++seat) {
            int judgedFirst = -1;
            if (!ReadRace(seats, seat, ringers, judgedFirst, view)) return false;
            if (seat == OBSERVER) first = judgedFirst;
        }
        if (first == ringers[0]) ++earlierFirst;
    }
    return true;
}

}  // namespace

bool MeasureRingRace(int racesPerGap, RingRaceFigures& figures) {
    std::vector<int> serverCores = BusyCores::ServerCores(SERVER_CORES);
    figures.serverCores = static_cast<int>(serverCores.size());
    bool canLoad = !serverCores.empty();
    if (!canLoad) PrintBenchLine("too few processors for the loaded ring race: only the quiet one runs");
    if (canLoad) BusyCores::PinThisThread({BusyCores::BenchCore()});
    ServerUnderTest server;
    if (!server.Start({})) return false;
    if (canLoad && !BusyCores::PinProcess(server.Pid(), serverCores)) {
        PrintBenchLine("cannot pin build/bell_server to its processors");
        return false;
    }
    PlayerSeats seats;
    if (!seats.Connect(SERVER_PORT) || !seats.JoinGame()) return false;
    TableView view;
    view.turnSeat = seats.FirstTurnSeat();
    for (bool& holds : view.holdsCards) holds = true;
    figures.rows.clear();
    for (int gap : GAPS_MICROSECONDS) {
        RingRaceRow row{gap, racesPerGap, 0, -1};
        if (!RunRaces(seats, view, racesPerGap, std::chrono::microseconds(gap), row.quietEarlierFirst)) return false;
        if (canLoad) {
            BusyCores busy;
            busy.Start(serverCores);
            bool raced = RunRaces(seats, view, racesPerGap, std::chrono::microseconds(gap), row.loadedEarlierFirst);
            busy.Stop();
            if (!raced) return false;
        }
        figures.rows.push_back(row);
    }
    return server.Stop();
}
