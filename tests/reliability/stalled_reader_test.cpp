// A joined player that never reads: the server's sends to it are bounded, so
// it is dropped and the others go on playing.
#include <arpa/inet.h>
#include <chrono>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/reliability/real_server_test.h"

namespace {

using Clock = std::chrono::steady_clock;

const int STALLED_SEAT = 3;
// Far more than a small receive buffer and the server's send buffer hold.
const int MOST_ROUNDS = 20000;

// A connection that joins and then never reads; its receive buffer is made
// small before connecting, so that it fills after a few records.
int JoinWithoutReading(const char* name) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int small = 2048;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    sockaddr_in address = LoopbackAddress(SERVER_PORT);
    GameMessage join = RawClient::Join(name);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        send(fd, &join, sizeof(join), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(join))) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads and drops everything until the server closes the connection.
bool ClosedByServer(int fd, int milliseconds) {
    char chunk[65536];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, milliseconds) <= 0) return false;
        ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0) return true;
    }
}

class StalledReaderTest : public RealServerTest {};

TEST_F(StalledReaderTest, IsDroppedAndTheOthersPlayOn) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    TablePlayers table({"사과", "포도", "딸기", "느림보"});
    for (int seat = 0; seat < STALLED_SEAT; ++seat) ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, seat));
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    int stalled = JoinWithoutReading(table.Name(STALLED_SEAT).c_str());
    ASSERT_GE(stalled, 0);
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 4, 20000));

    SeatViews views;
    ASSERT_TRUE(table.Exchange(0, RawClient::Turn(table.Name(0).c_str()), views));
    ASSERT_TRUE(HasType(views[0], MSG_STATE)) << "the game runs: " << DescribeRecords(views[0]);
    std::string line(400, '=');
    Clock::time_point lastFlowing = Clock::now();
    double stallSeconds = -1;
    for (int round = 0; round < MOST_ROUNDS && stallSeconds < 0; ++round) {
        // Generous: the bounded send is about ten seconds.
        ASSERT_TRUE(table.Exchange(round % STALLED_SEAT, RawClient::Chat(table.Name(round % STALLED_SEAT).c_str(),
                                                                        line.c_str()),
                                   views, 120000))
            << "round " << round;
        server.Pump();
        if (HasNotice(views[0], GAME_STOPPED_NOTICE)) {
            stallSeconds = std::chrono::duration<double>(Clock::now() - lastFlowing).count();
        }
        lastFlowing = Clock::now();
    }
    ASSERT_GE(stallSeconds, 0) << "never dropped";
    std::cout << "stalled reader dropped after " << stallSeconds << " s of blocked sending" << std::endl;
    RecordProperty("stalled_reader_drop_seconds", std::to_string(stallSeconds));

    // Its session announces the departure, and only then ends.
    ASSERT_TRUE(server.WaitForCounts(descriptors, threads, 20000));
    SeatViews after;
    ASSERT_TRUE(table.Sync(after));
    for (int seat = 0; seat < STALLED_SEAT; ++seat) {
        views[seat].insert(views[seat].end(), after[seat].begin(), after[seat].end());
        bool left = false;
        for (const GameMessage& message : views[seat]) {
            left = left || (message.type == MSG_LEFT &&
                            FieldsEqual(message.name, NAME_SIZE, table.Name(STALLED_SEAT).c_str(), NAME_SIZE) &&
                            message.playerCount == 3);
        }
        EXPECT_TRUE(left) << "seat " << seat << " read " << DescribeRecords(views[seat]);
    }
    EXPECT_TRUE(ClosedByServer(stalled, 20000));
    close(stalled);

    size_t joins = server.Count(JOIN_LINE);
    ASSERT_TRUE(table.Replace(STALLED_SEAT, "참외"));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, joins + 1, 20000));
    ASSERT_TRUE(table.Sync(views));
    ASSERT_TRUE(HasType(views[0], MSG_NEW_GAME)) << DescribeRecords(views[0]);
    EXPECT_TRUE(table.PlayWholeGame());
}

}  // namespace
