/*
 * Builds MSG_STATE records with fixed contents: a full table of four players, or just the names of
 * those seated.
 */
#include "tests/e2e/sample_table.h"

#include <cstring>

GameMessage SampleTable(int round) {
    GameMessage state = MakeMessage(MSG_STATE);
    const char* names[4] = {"철수", "영희", "민수", "지영"};
    const int fruits[4] = {3, 1, 2, 4};
    const int counts[4] = {5, 2, 4, 3};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(state.players[i].name, names[i]);
        state.players[i].wins = i + round;
        state.players[i].losses = i + 1;
        state.players[i].handCount = 14 - i;
        // In round 1 seat 0 shows fruits[1] = 1 with counts[1] = 2, and seat 3 wraps to index 0:
        // fruit 3, count 5.
        state.players[i].topFruit = fruits[(i + round) % 4];
        state.players[i].topCount = counts[(i + round) % 4];
    }
    return state;
}

GameMessage SeatsTold(std::initializer_list<const char*> names) {
    GameMessage seats = MakeMessage(MSG_STATE);
    int slot = 0;
    for (const char* name : names) std::strcpy(seats.players[slot++].name, name);
    // By now `slot` equals the number of names.
    MarkAsSeatsTold(seats, slot);
    return seats;
}
