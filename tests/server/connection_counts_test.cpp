#include "server/connection_counts.h"

#include <gtest/gtest.h>

namespace {

const uint32_t HOME = 1;
const uint32_t CROWD = 2;
const uint32_t NEWCOMER = 30;

TEST(ConnectionCounts, JoinedConnectionsStillCountAgainstTheirAddress) {
    ConnectionCounts counts(4, 100, 10);
    for (SocketHandle socket = 1; socket <= 4; ++socket) {
        ASSERT_EQ(counts.Admit(socket, HOME), ConnectionCounts::ADMITTED);
        counts.NoteJoined(socket);
    }
    EXPECT_EQ(counts.Unjoined(), 0);
    EXPECT_EQ(counts.Admit(5, HOME), ConnectionCounts::ADDRESS_FULL);
    EXPECT_EQ(counts.Admit(6, CROWD), ConnectionCounts::ADMITTED) << "other addresses are not touched";
    counts.Forget(2);
    EXPECT_EQ(counts.Admit(7, HOME), ConnectionCounts::ADMITTED);
}

// A crowd of connections that never join stops short of the limit; the last
// places are kept for addresses that hold fewer than a table's worth, and a
// join frees a place.
TEST(ConnectionCounts, TheUnjoinedAreCappedWithAReserveForNewAddresses) {
    ConnectionCounts counts(64, 10, 3);
    SocketHandle socket = 1;
    for (; socket <= 7; ++socket) ASSERT_EQ(counts.Admit(socket, CROWD), ConnectionCounts::ADMITTED);
    EXPECT_EQ(counts.Admit(socket++, CROWD), ConnectionCounts::UNJOINED_FULL);
    for (uint32_t address = 10; address < 13; ++address) {
        EXPECT_EQ(counts.Admit(socket++, address), ConnectionCounts::ADMITTED) << "address " << address;
    }
    EXPECT_EQ(counts.Admit(socket++, NEWCOMER), ConnectionCounts::UNJOINED_FULL) << "the reserve is used up";
    counts.NoteJoined(10);
    EXPECT_EQ(counts.Admit(socket++, NEWCOMER), ConnectionCounts::ADMITTED);
    EXPECT_EQ(counts.Unjoined(), 10);
    counts.Forget(10);
    EXPECT_EQ(counts.Unjoined(), 10) << "a joined connection that ends frees no unjoined place";
    counts.Forget(1);
    EXPECT_EQ(counts.Unjoined(), 9);
}

}  // namespace
