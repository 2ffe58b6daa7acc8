// The one record both programs exchange: 1880 bytes, the same layout for every
// type, back to back on the connection with no header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/net/net.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the wire record is the in-memory image, little-endian");

constexpr int SERVER_PORT = 4040;

enum MessageType : int32_t {
    MSG_JOIN = 0,
    MSG_CHAT = 1,
    MSG_ENTERED = 2,
    MSG_LEFT = 3,
    MSG_NOTICE = 4,
    MSG_TURN = 5,
    MSG_BELL = 6,
    MSG_STATE = 7,
    MSG_NEW_GAME = 8,
};

enum FruitKind : int32_t {
    FRUIT_NONE = 0,
    FRUIT_YELLOW = 1,
    FRUIT_RED = 2,
    FRUIT_MAGENTA = 3,
    FRUIT_GREEN = 4,
};

constexpr size_t NAME_SIZE = 256;
constexpr size_t TEXT_SIZE = 512;
constexpr size_t NOTICE_LIMIT = 255;  // bytes of a server notice, terminator excluded
constexpr int SNAPSHOT_SLOTS = 4;

struct PlayerSnapshot {
    char name[NAME_SIZE];
    int32_t wins;
    int32_t losses;
    int32_t handCount;
    int32_t topFruit;
    int32_t topCount;
};

struct GameMessage {
    int32_t type;
    PlayerSnapshot players[SNAPSHOT_SLOTS];
    char name[NAME_SIZE];
    char text[TEXT_SIZE];
    int32_t playerCount;
};

constexpr size_t MESSAGE_SIZE = 1880;

static_assert(sizeof(PlayerSnapshot) == 276);
static_assert(offsetof(PlayerSnapshot, name) == 0);
static_assert(offsetof(PlayerSnapshot, wins) == 256);
static_assert(offsetof(PlayerSnapshot, losses) == 260);
static_assert(offsetof(PlayerSnapshot, handCount) == 264);
static_assert(offsetof(PlayerSnapshot, topFruit) == 268);
static_assert(offsetof(PlayerSnapshot, topCount) == 272);

static_assert(sizeof(GameMessage) == MESSAGE_SIZE);
static_assert(offsetof(GameMessage, type) == 0);
static_assert(offsetof(GameMessage, players) == 4);
static_assert(offsetof(GameMessage, name) == 1108);
static_assert(offsetof(GameMessage, text) == 1364);
static_assert(offsetof(GameMessage, playerCount) == 1876);

// Length of a string field up to its first zero byte, never past its width:
// a faulty peer may fill a field without a terminator.
size_t FieldLength(const char* field, size_t width);

// Copies a string field of `sourceWidth` into `destination` of
// `destinationSize` bytes: at most destinationSize - 1 bytes, always
// terminated, the rest of the destination cleared.
void CopyField(char* destination, size_t destinationSize, const char* source, size_t sourceWidth);

// True when two string fields hold the same text, each read no further than
// its width.
bool FieldsEqual(const char* first, size_t firstWidth, const char* second, size_t secondWidth);

// A message built from nothing: all 1880 bytes zero, then the type.
GameMessage MakeMessage(MessageType type);

// The snapshot a hosting server sends the one who just joined, alone: it
// carries the count of players, which the snapshots every player gets leave
// at zero. The console client draws it only where the table stands in place.
void MarkAsSeatsTold(GameMessage& state, int32_t playerCount);
bool IsSeatsTold(const GameMessage& message);

// One whole record out; exactly one whole record in (the buffer cleared first).
bool SendMessage(SocketHandle socket, const GameMessage& message);
bool ReceiveMessage(SocketHandle socket, GameMessage& message);
