// Scripted players on raw connections, one per seat, in the order they join.
// Every step is closed by a marker chat: the server handles one message at a
// time, so once a player has read the marker it has read everything the step
// caused, and nothing of the next one.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

// What each seat read during one step, indexed by seat.
using SeatViews = std::vector<std::vector<GameMessage>>;

class TablePlayers {
public:
    explicit TablePlayers(const std::vector<std::string>& names);  // CP949 names

    int Seats() const { return static_cast<int>(names.size()); }
    const std::string& Name(int seat) const { return names[seat]; }
    RawClient& Client(int seat) { return clients[seat]; }

    // Connects the seat and sends its MSG_JOIN.
    bool Join(int seat);
    bool JoinAll();
    // The seat is no longer read by the scripts; its connection is the test's.
    void Vacate(int seat);
    // A new player under a new name takes a vacated seat and joins.
    bool Replace(int seat, const std::string& name);

    // Sends `message` from `seat`, then the marker; every seated player reads
    // up to the marker. False when some seat did not get that far in time.
    bool Exchange(int seat, const GameMessage& message, SeatViews& views, int milliseconds = 20000);
    // Only the marker, from the first seated player.
    bool Sync(SeatViews& views, int milliseconds = 20000);
    // Whoever's turn it is flips, until a game is over and the next one dealt.
    bool PlayWholeGame();
    // Seat of the player the last turn notice named; -1 if none.
    int TurnSeat() const { return turnSeat; }

private:
    bool SendMarker(int seat, std::string& marker);
    bool ReadToMarker(int reader, int sender, const std::string& marker, std::vector<GameMessage>& seen,
                      int milliseconds);
    void TrackTurn(const std::vector<GameMessage>& seen);
    int FirstSeated() const;

    std::vector<std::string> names;
    std::vector<RawClient> clients;
    std::vector<bool> seated;
    int turnSeat = -1;
    int markers = 0;
};

// The text of a notice record as a string; empty for other records.
std::string NoticeText(const GameMessage& message);
bool HasNotice(const std::vector<GameMessage>& seen, const char* text);
bool HasType(const std::vector<GameMessage>& seen, int type);
// Types of the records, in order, for readable failure messages.
std::string DescribeRecords(const std::vector<GameMessage>& seen);
