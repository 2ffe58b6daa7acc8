// The seating ring: one record per joined connection, circular and doubly
// linked in the order of joining. Every walk starts at `head` and counts
// `count` records. Nothing here takes a lock: the server's registry is
// serverLock's (globals.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/net.h"
#include "shared/game_message.h"
#include "shared/table_rules.h"

struct Card;
class GameTable;

// A name as the server keeps and shows it: at most 255 bytes of whole CP949
// characters (half a character at its end is dropped), terminated, the rest of
// the 256-byte field cleared.
void KeepWholeName(char* nameField);

// One seated player. The record owns the cards of both its lists.
class PlayerRecord {
public:
    PlayerRecord(const char* nameField, SocketHandle playerSocket);
    ~PlayerRecord();
    PlayerRecord(const PlayerRecord&) = delete;
    PlayerRecord& operator=(const PlayerRecord&) = delete;

    char name[NAME_SIZE];
    int32_t wins;
    int32_t losses;
    int32_t handCount;
    bool active;
    // Holds a share of the running deal. A player who joins while a game
    // runs sits in the ring but is not in that game.
    bool dealt;
    // The player's connection ended during the game and the seat plays on
    // without it; its socket is then AWAY_SOCKET.
    bool away;
    // The connection has sent something since its join: somebody is there.
    bool present;
    SocketHandle socket;
    // The player's remote IPv4 address (network order), 0 when unknown: the
    // way back to an away seat is from the same address.
    uint32_t address;
    // The player left after going out of the game: the others were told as
    // of any departure, and the seat stays only so that the game's walks
    // keep their count, until the game ends or the player comes back.
    bool leaveTold;
    Card* hand;
    Card* faceUp;
    PlayerRecord* prev;
    PlayerRecord* next;
};

// A table seats the first TABLE_SEATS of the ring from its head; this many
// players beyond them wait, registered, until departures bring them in.
constexpr int32_t WAITING_SEATS = 4;
// An away seat has no connection: no look-up by a real socket finds it, and
// nothing is sent to it.
constexpr SocketHandle AWAY_SOCKET = INVALID_SOCKET_HANDLE;

class PlayerRegistry {
public:
    PlayerRegistry();
    virtual ~PlayerRegistry();
    PlayerRegistry(const PlayerRegistry&) = delete;
    PlayerRegistry& operator=(const PlayerRegistry&) = delete;

    // `nameField` is a message's name field; it is kept as KeepWholeName cuts it.
    bool AddPlayer(const char* nameField, SocketHandle socket);
    // Takes out every record of this connection, the table's turn passed on
    // from each first. The connection itself is left as it is: what ends it
    // is the server's departure, and only its own session closes it.
    bool RemovePlayer(SocketHandle socket, GameTable& table);
    int32_t GetCount() const;
    // The players as the others are told of them: every record but the seats
    // whose leave was told.
    int32_t CountShown() const;
    PlayerRecord* GetHead() const;
    // The first record with this socket, or none.
    PlayerRecord* FindPlayer(SocketHandle socket) const;
    // The record with this name (a message's name field as KeepWholeName
    // leaves it), or none.
    PlayerRecord* FindByName(const char* nameField) const;
    // The first away seat from the head, or none.
    PlayerRecord* FindAwaySeat() const;
    // The seat stays in the ring, with its cards and scores, without its
    // connection.
    void KeepAway(PlayerRecord* record);
    // An out seat stays in the ring without its connection, told as gone.
    void KeepOutSeat(PlayerRecord* record);
    // The away seat's player is back on `socket`.
    void TakeBack(PlayerRecord* record, SocketHandle socket);
    // Takes out one record whose connection the caller deals with, the
    // table's turn passed on from it first.
    void RemoveSeat(PlayerRecord* record, GameTable& table);
    // Room for one more registered player: the table's seats and the
    // waiting list are not yet taken.
    bool HasRoom() const;
    // The people of one address hold at most this many waiting places
    // (WAITING_SEATS unless set): a seat at the table is no waiting place.
    void LimitWaitingPerAddress(int32_t places);
    // One more player from `address` (network order) would sit down, or
    // would wait in a place the address may still take.
    bool HasRoomFrom(uint32_t address) const;
    bool IsActive(SocketHandle socket) const;
    // Enough players are registered to deal a table.
    bool TableIsFull() const;
    // The connection's player is one of the first TABLE_SEATS from the head.
    bool HoldsTableSeat(SocketHandle socket) const;
    // The players beyond the table's seats, first in line first.
    std::vector<PlayerRecord*> Waiting() const;
    // The waiting players who have shown they are there go ahead of those
    // who have not, each group in its own order; the seated stay as they are.
    void LinePresentFirst();

private:
    void Unlink(PlayerRecord* record);
    // The record goes last in the ring, its cards and place in the table
    // untouched; only for one that holds no seat.
    void MoveToEnd(PlayerRecord* record);

    PlayerRecord* tail;
    PlayerRecord* head;
    int32_t count;
    int32_t waitingPerAddress;
};
