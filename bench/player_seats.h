// The four players of a measurement: raw protocol clients on one relay,
// with the records they send ready-made.
#pragma once

#include "shared/game_message.h"
#include "shared/table_rules.h"
#include "tests/e2e/e2e_support.h"

// A full table, so that the joins deal a game.
constexpr int BENCH_SEATS = TABLE_SEATS;

class PlayerSeats {
public:
    // Connects all four to 127.0.0.1:`port`, without Nagle like the server's
    // own sockets, and with a receive timeout so that a lost record fails the
    // run instead of hanging it.
    bool Connect(int port);
    // Server only: the four joins. The fourth starts a game, which every
    // seat sees as MSG_ENTERED, MSG_NEW_GAME, MSG_STATE and a turn notice.
    bool JoinGame();

    bool Send(int seat, const GameMessage& record);
    bool Receive(int seat, GameMessage& record);
    const GameMessage& Chat(int seat) const { return chats[seat]; }
    const GameMessage& Turn(int seat) const { return turns[seat]; }
    const GameMessage& Bell(int seat) const { return bells[seat]; }
    // The seat a "<name> 님의 차례입니다" notice names, -1 for any other record.
    int SeatNamedByTurnNotice(const GameMessage& record) const;
    // The seat whose name and then `ending` make up the notice, -1 for any
    // other record.
    int SeatNamedByNotice(const GameMessage& record, const char* ending) const;
    // The seat of this name field, -1 for none.
    int SeatNamed(const char* name) const;
    // Whose turn the game began with.
    int FirstTurnSeat() const { return firstTurnSeat; }

private:
    bool ExpectEverywhere(int seats, MessageType type, GameMessage& last);

    RawClient clients[BENCH_SEATS];
    GameMessage chats[BENCH_SEATS];
    GameMessage turns[BENCH_SEATS];
    GameMessage bells[BENCH_SEATS];
    GameMessage joins[BENCH_SEATS];
    char turnNotices[BENCH_SEATS][NOTICE_LIMIT + 1];
    int firstTurnSeat = -1;
};
