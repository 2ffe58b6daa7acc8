// The server's own computer players, which keep a hosted table at four. Each
// is a BotPlayer on a thread of its own that joins over loopback like any
// client; this class knows which registered players they are by their
// connections (a person may join under a computer player's name first) and
// applies the table's rules for them, told of every join and departure under
// serverLock:
//
// - when fewer than four are registered, at least one of them a person, and
//   the table has been full before, a computer player sits down after a
//   short pause, unless a person takes the seat first;
// - before every deal, the waiting people who have sent something since
//   their join go ahead of those who have not, and while more than four are
//   registered the computer player that sat down last gives its seat to the
//   first in line, only if that one has shown they are there: an idle name
//   never takes a computer player's seat.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/net.h"
#include "server/game_server.h"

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
    // What a person who waits beside a computer player is told: a seat is
    // given only to whoever has sent something since joining.
    static constexpr char WAITING_HINT[] = "다음 게임에 컴퓨터 플레이어 대신 앉으려면 아무 말이나 한 줄 입력하여 주세요";

    ComputerSeats();
    ~ComputerSeats();
    ComputerSeats(const ComputerSeats&) = delete;
    ComputerSeats& operator=(const ComputerSeats&) = delete;

    // How many sit down at the start (0 to 3: none, and no refilling), how
    // well they play, and the server's port they join on.
    void Configure(int count, const BotLevel& level, int port) REQUIRES(gameServer.Lock());
    // The first ones sit down.
    void Start() EXCLUDES(gameServer.Lock());

    // A join was registered: one of ours if it came over a connection one of
    // ours made, whatever its name (a person may have taken the name first).
    // Called for every registered join, with the peer's end as the server
    // sees it.
    void Joined(const NetEndpoint& peer, SocketHandle socket) REQUIRES(gameServer.Lock());
    // A joined connection has ended.
    void Left(SocketHandle socket) REQUIRES(gameServer.Lock());
    // A player has joined: one who waits while a computer player holds a
    // seat at the table is told how to be given it.
    void TellWaiting(SocketHandle socket) REQUIRES(gameServer.Lock());
    // Before every deal.
    void GiveWay() REQUIRES(gameServer.Lock());
    // Some dealt player still holds cards, and every one who does is ours.
    bool HoldAllCards() const REQUIRES(gameServer.Lock());
    // The table timer's look: the refill rule.
    void Tick(Clock::time_point now) REQUIRES(gameServer.Lock());

private:
    struct Seat;

    // A computer player on a thread of its own; once its game is over, the
    // thread takes serverLock and the seat is forgotten.
    void SitDown(Clock::time_point now) REQUIRES(gameServer.Lock());
    // A computer player whose join was not taken in time is let go.
    void LetGoOfRefusedSeats(Clock::time_point now) REQUIRES(gameServer.Lock());
    // Short of a player, with a person seated, on a table that was full.
    bool TableNeedsAPlayer() const REQUIRES(gameServer.Lock());
    // The first of the names that is neither registered nor one of ours.
    bool FreeName(std::string& name) const REQUIRES(gameServer.Lock());
    bool HasPendingSeat() const REQUIRES(gameServer.Lock());
    bool IsJoinedSeat(SocketHandle socket) const REQUIRES(gameServer.Lock());
    bool HoldsATableSeat() const REQUIRES(gameServer.Lock());
    int CountJoinedSeats() const REQUIRES(gameServer.Lock());
    void Ended(uint64_t id) REQUIRES(gameServer.Lock());
    // The computer player's thread: reach the table, say which connection is
    // ours, then join and play.
    static void Run(const std::shared_ptr<Seat>& seat) EXCLUDES(gameServer.Lock());

    int count GUARDED_BY(gameServer.Lock());
    const BotLevel* level GUARDED_BY(gameServer.Lock());
    int port GUARDED_BY(gameServer.Lock());
    // In the order they sat down.
    std::vector<std::shared_ptr<Seat>> seats GUARDED_BY(gameServer.Lock());
    uint64_t nextId GUARDED_BY(gameServer.Lock());
    bool wasFull GUARDED_BY(gameServer.Lock());
    bool shortOfPlayers GUARDED_BY(gameServer.Lock());
    Clock::time_point shortSince GUARDED_BY(gameServer.Lock());
};
