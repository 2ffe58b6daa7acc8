// The server's own computer players, which keep a hosted table at four. Each
// is a BotPlayer on a thread of its own that joins over loopback like any
// client; this class knows which registered players they are and applies the
// table's rules for them, told of every join and departure under serverLock:
//
// - when fewer than four are registered, at least one of them a person, and
//   the table has been full before, a computer player sits down after a
//   short pause, unless a person takes the seat first;
// - before every deal, while more than four are registered, the computer
//   player that sat down last gives its seat, so that whoever waits is dealt
//   into that game.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/net.h"

struct BotLevel;
class BotPlayer;

class ComputerSeats {
public:
    using Clock = std::chrono::steady_clock;
    // Long enough for a person who just left to come back, or a friend to
    // sit down, before a computer player takes the seat.
    static constexpr std::chrono::seconds REFILL_PAUSE{3};
    // A computer player whose join was not taken (its name went to a person
    // meanwhile) is let go after this long.
    static constexpr std::chrono::seconds JOIN_PATIENCE{10};

    ComputerSeats();
    ~ComputerSeats();
    ComputerSeats(const ComputerSeats&) = delete;
    ComputerSeats& operator=(const ComputerSeats&) = delete;

    // How many sit down at the start (0 to 3: none, and no refilling), and
    // how well they play.
    void Configure(int count, const BotLevel& level);
    bool Wanted() const { return count > 0; }
    // The first ones sit down.
    void Start();

    // All of the following under serverLock.
    // A join was registered: one of ours if the name is one we sent.
    // Called for every registered join.
    void Joined(const char* name, SocketHandle socket);
    // A joined connection has ended.
    void Left(SocketHandle socket);
    // Before every deal.
    void GiveWay();
    // The timer's turn: the refill rule.
    void Tick(Clock::time_point now);

private:
    struct Seat;

    void SitDown(Clock::time_point now);
    // A computer player whose join was not taken in time is let go.
    void LetGoOfRefusedSeats(Clock::time_point now);
    // Short of a player, with a person seated, on a table that was full.
    bool TableNeedsAPlayer() const;
    // The first of the names that is neither registered nor one of ours.
    bool FreeName(std::string& name) const;
    bool HasPendingSeat() const;
    int CountJoinedSeats() const;
    void Ended(uint64_t id);

    int count;
    const BotLevel* level;
    // In the order they sat down.
    std::vector<std::shared_ptr<Seat>> seats;
    uint64_t nextId;
    bool wasFull;
    bool shortOfPlayers;
    Clock::time_point shortSince;
};
