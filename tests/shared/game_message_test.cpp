/*
 * Pins down the record format and the way records cross a stream socket. One test checks byte
 * positions directly; the socket tests send records through a SocketPair, split, joined or cut
 * short, and compare what arrives byte for byte. The last test covers text fields that a peer
 * filled without a terminator.
 */
#include "shared/game_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <unistd.h>

#include "tests/support/socket_pair.h"

namespace {

// Puts the value in the text, in a player entry and in the count, so two numbered records differ
// in several places far apart.
GameMessage Numbered(int value) {
    GameMessage message = MakeMessage(MSG_CHAT);
    std::snprintf(message.text, TEXT_SIZE, "record %d", value);
    message.players[3].topCount = value;
    message.playerCount = value;
    return message;
}

TEST(GameMessage, FieldsSitAtTheirWireOffsetsLittleEndian) {
    GameMessage message = MakeMessage(MSG_STATE);
    message.players[2].handCount = 0x01020304;
    message.playerCount = -2;
    std::strcpy(message.name, "A");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&message);
    EXPECT_EQ(bytes[0], 7);
    // The low byte comes first: 0x01020304 lies in bytes 820 to 823 as 04 03 02 01.
    EXPECT_EQ(bytes[556 + 264], 0x04);
    EXPECT_EQ(bytes[556 + 267], 0x01);
    EXPECT_EQ(bytes[1108], 'A');
    // -2 is stored as FE FF FF FF.
    EXPECT_EQ(bytes[1876], 0xFE);
    EXPECT_EQ(bytes[1879], 0xFF);
    size_t nonZero = 0;
    for (size_t i = 0; i < MESSAGE_SIZE; ++i) nonZero += bytes[i] != 0;
    // One byte of type, four of handCount, one letter and four of playerCount make 10; any other
    // byte that is not zero, padding included, fails here.
    EXPECT_EQ(nonZero, 1u + 4u + 1u + 4u);
}

TEST(GameMessage, ReceiveCollectsARecordDeliveredInPieces) {
    SocketPair pair;
    GameMessage sent = Numbered(42);
    std::thread writer([&] {
        const char* bytes = reinterpret_cast<const char*>(&sent);
        // The pieces add up to 1880 bytes, and the first ends inside the type field. The pause
        // after each write gives the reader a chance to see them separately.
        const size_t pieces[] = {1, 3, 700, 1, 1000, 175};
        size_t offset = 0;
        for (size_t piece : pieces) {
            ASSERT_EQ(write(pair.peer, bytes + offset, piece), static_cast<ssize_t>(piece));
            offset += piece;
            usleep(2000);
        }
        ASSERT_EQ(offset, MESSAGE_SIZE);
    });
    GameMessage received;
    // A byte that ReceiveMessage leaves unwritten keeps 0x55 and shows in the comparison.
    std::memset(&received, 0x55, sizeof(received));
    EXPECT_TRUE(ReceiveMessage(pair.server, received));
    writer.join();
    EXPECT_EQ(std::memcmp(&received, &sent, MESSAGE_SIZE), 0);
}

TEST(GameMessage, TwoRecordsInOneWriteArriveAsTwo) {
    SocketPair pair;
    GameMessage both[2] = {Numbered(1), Numbered(2)};
    ASSERT_EQ(write(pair.peer, both, sizeof(both)), static_cast<ssize_t>(sizeof(both)));
    for (const GameMessage& expected : both) {
        GameMessage received;
        ASSERT_TRUE(ReceiveMessage(pair.server, received));
        EXPECT_EQ(std::memcmp(&received, &expected, MESSAGE_SIZE), 0);
    }
}

TEST(GameMessage, ACloseInsideARecordIsAFailedReceiveWithErrorZero) {
    SocketPair pair;
    GameMessage sent = Numbered(3);
    ASSERT_EQ(write(pair.peer, &sent, 1000), 1000);
    pair.ClosePeer();
    GameMessage received;
    EXPECT_FALSE(ReceiveMessage(pair.server, received));
    // Error 0 tells an orderly close from a socket failure.
    EXPECT_EQ(LastSocketError(), 0);
}

TEST(GameMessage, SendToAClosedPeerFailsWithoutSignal) {
    SocketPair pair;
    close(pair.server);
    pair.server = -1;
    EXPECT_FALSE(SendMessage(pair.peer, Numbered(4)));
    // An unhandled SIGPIPE would end the whole test program, so reaching this check already shows
    // that none was raised.
    EXPECT_EQ(LastSocketError(), EPIPE);
}

TEST(GameMessage, StringFieldsAreNeverReadPastTheirWidth) {
    // A peer that fills a field with no terminator, followed by more text.
    GameMessage message = MakeMessage(MSG_CHAT);
    std::memset(message.name, 'n', NAME_SIZE);
    std::memset(message.text, 't', TEXT_SIZE);
    EXPECT_EQ(FieldLength(message.name, NAME_SIZE), NAME_SIZE);

    char copy[NAME_SIZE];
    std::memset(copy, 0x55, sizeof(copy));
    CopyField(copy, sizeof(copy), message.name, NAME_SIZE);
    EXPECT_EQ(std::strlen(copy), NAME_SIZE - 1);

    char stored[NAME_SIZE] = "short";
    EXPECT_FALSE(FieldsEqual(stored, NAME_SIZE, message.name, NAME_SIZE));
    // Leaves the old letters behind the new terminator, so equality must stop at the terminator;
    // "shorter" below shows that a common beginning is not enough.
    std::strcpy(message.name, "short");
    EXPECT_TRUE(FieldsEqual(stored, NAME_SIZE, message.name, NAME_SIZE));
    EXPECT_FALSE(FieldsEqual("shorter", 8, message.name, NAME_SIZE));
}

}  // namespace
