// The sessions' tests on both systems: sessions run on their own threads
// against the server's global objects, each serving the far end of a
// connection whose player the test plays; the test reads the server's
// console too. A connection is TCP over 127.0.0.1 unless a test makes it
// another way (on Linux, a local socket pair, for what only that does).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/net/net.h"
#include "server/connection.h"
#include "server/turn_clock.h"
#include "tests/server/server_test_support.h"

// Both ends of a new connection; false when none could be made.
using ConnectionMaker = bool (*)(SocketHandle& serverEnd, SocketHandle& peerEnd);
bool OverLoopback(SocketHandle& serverEnd, SocketHandle& peerEnd);

class SessionTest : public ::testing::Test {
protected:
    static const char* const NAMES[];
    static const char* const SYNC_TEXT;

    void SetUp() override;
    void TearDown() override;

    // The server's own clock looks at the table `after` the turn showed on
    // the players' screens, `shownAfter` its start (a deal's first turn shows
    // after the clients' countdown); no thread of its own runs in these tests.
    static void ClockLooks(std::chrono::milliseconds after,
                           std::chrono::milliseconds shownAfter = TurnClock::COUNTDOWN_PAUSE);
    static void TurnSeconds(int seconds);
    static void KeepSeats();
    static void TellSeats();
    // The people of one address may hold this many waiting places.
    static void WaitingPerAddress(int places);
    // Connections opened from now on have this long to join, or to complete
    // a record once its first byte has come.
    static void TimeLimits(Connection::Clock::duration join, Connection::Clock::duration wholeRecord);
    // Connections opened from now on fail as soon as their socket is full.
    static void NothingMayQueue();
    // Records and chat lines a second for connections opened from now on.
    static void ChatRate(double perSecond);

    // A session on a new connection; the index of its player.
    int Connect(ConnectionMaker make = OverLoopback);
    SocketHandle Peer(int index) const { return players[index].peer; }
    // The server's socket number, as its console shows it.
    SocketHandle Number(int index) const { return players[index].number; }
    void ClosePeer(int index);
    bool Send(int index, const GameMessage& message) { return SendRecord(Peer(index), message); }

    // Joins `count` players in order; each join reaches every joined player.
    void JoinPlayers(int count, const char* const* names = NAMES);
    // Players `first` to `end - 1` join, after those before them have.
    void JoinPlayersFrom(int first, int end, const char* const* names = NAMES);
    // Four players joined and the first game dealt, everything read.
    void StartGame(int connections = 4, ConnectionMaker make = OverLoopback);
    // Player 0 chats; when every given player's next record is that chat,
    // nothing else was sent to them before it.
    ::testing::AssertionResult NothingElseFor(std::initializer_list<int> indices);
    ::testing::AssertionResult AllReceive(std::initializer_list<int> indices, std::initializer_list<Expected> sequence);
    GameMessage ReceiveState(int index);
    // Connection `index` joins under the name of a kept seat: `hearing` (it
    // among them) are told the entry with `count`, and it gets the table,
    // returned, and then the notice of whose turn it is.
    GameMessage TakeSeatBack(int index, const char* name, std::initializer_list<int> hearing, int count,
                             const char* turnNotice);
    static std::string LeaveLines(SocketHandle number);

    // 철수's next flip ends the game: his last card goes, 영희 and 민수 are
    // out already, and 지영 holds one card.
    static void ArrangeGameEndingFlip();
    // Seat `index` of the ring; only under serverLock.
    static PlayerRecord* Seat(int index);

    CapturedConsole console;

private:
    struct Player {
        SocketHandle peer;
        SocketHandle number;
    };
    std::vector<Player> players;
};
