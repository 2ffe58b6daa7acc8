// Table snapshots and notices for the bot's tests, built the way the server
// builds them.
#pragma once

#include <cstring>
#include <initializer_list>

#include "shared/game_message.h"

// One player's part of a snapshot. In the tests' tables a seat with no face-up card has zero in
// both topFruit and topCount.
struct Seat {
    const char* name;
    int handCount;
    int topFruit;
    int topCount;
};

inline GameMessage Table(std::initializer_list<Seat> seats) {
    GameMessage state = MakeMessage(MSG_STATE);
    int slot = 0;
    for (const Seat& seat : seats) {
        // Seats fill the slots in list order, the first one listed being players[0]; slots past
        // the list keep what MakeMessage left there.
        PlayerSnapshot& player = state.players[slot++];
        CopyField(player.name, NAME_SIZE, seat.name, NAME_SIZE);
        player.handCount = seat.handCount;
        player.topFruit = seat.topFruit;
        player.topCount = seat.topCount;
    }
    return state;
}

inline GameMessage Notice(const char* text) {
    GameMessage notice = MakeMessage(MSG_NOTICE);
    CopyField(notice.text, TEXT_SIZE, text, TEXT_SIZE);
    return notice;
}
