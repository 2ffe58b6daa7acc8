// Connections by the thousand, and a server that runs out of descriptors: no
// descriptor or thread is left behind, and a failing accept neither spins nor
// floods the console.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/reliability/real_server_test.h"

namespace {

using Clock = std::chrono::steady_clock;

const int IDLE_CONNECTIONS = 1000;
const int CONNECT_CLOSE_CYCLES = 10000;
// Never more connections waiting to be accepted than the server's backlog of 4
// holds: the rest would wait a second for the retried handshake.
const int CONNECTS_AT_ONCE = 4;
const int SPARE_DESCRIPTORS = 8;
// The system's own number for a process out of descriptors.
const std::string NO_DESCRIPTOR_LINE = "에러 : " + std::to_string(EMFILE) + "\n";
const std::chrono::milliseconds STARVED_WATCH{2500};
const rlim_t LOW_SOFT_LIMIT = 256;
const char* const ADDRESS_REFUSAL_LINE = "알림 : 한 주소에서 접속이 너무 많아 접속할수 없습니다";
const char* const CROWD_REFUSAL_LINE = "알림 : 입장하지 않은 접속이 너무 많아 접속할수 없습니다";
// What the server holds of connections from one address, and of connections
// that have not joined.
const int ADDRESS_LIMIT = 64;
const int UNJOINED_LIMIT = 1024;
const int BARE_BACKLOG = 4;
const int CROWD = 32;

// The listening socket's backlog as the kernel holds it: ss shows it as the
// Send-Q of the socket listening on 4040 in this namespace; -1 when none.
int ListenBacklog() {
    FILE* listing = popen("ss -ltnH 'sport = :4040'", "r");
    if (listing == nullptr) return -1;
    char state[32];
    int received = 0, backlog = -1;
    if (std::fscanf(listing, "%31s %d %d", state, &received, &backlog) != 3) backlog = -1;
    pclose(listing);
    return backlog;
}

int SystemBacklogCap() {
    int cap = -1;
    std::ifstream("/proc/sys/net/core/somaxconn") >> cap;
    return cap;
}

class DescriptorTest : public RealServerTest {
protected:
    // Connections that never join, held open by the test, each accepted by
    // the server before the backlog could overflow.
    bool OpenIdle(std::vector<std::unique_ptr<RawClient>>& idle, int count) {
        int descriptors = server.CountDescriptors();
        for (int opened = 1; opened <= count; ++opened) {
            idle.push_back(std::make_unique<RawClient>());
            if (!idle.back()->Connect(SERVER_PORT, 5000, CrowdSourceAddress(opened).c_str())) return false;
            if (opened % CONNECTS_AT_ONCE == 0 && !server.WaitForDescriptors(descriptors + opened, 20000)) return false;
        }
        return true;
    }

    struct Settled {
        int held = 0;
        size_t refusedByAddress = 0;
        size_t refusedAsCrowd = 0;
    };
    // Opens one connection after another from `source(attempt)`, each held
    // by a session or refused at once before the next one.
    ::testing::AssertionResult OpenSettled(std::vector<std::unique_ptr<RawClient>>& opened, int attempts,
                                           std::string (*source)(int), Settled& settled) {
        // A held connection has a session thread; a refused one never gets one.
        int threads = server.CountThreads();
        size_t byAddress = server.Count(ADDRESS_REFUSAL_LINE);
        size_t asCrowd = server.Count(CROWD_REFUSAL_LINE);
        auto settledSoFar = [&] {
            server.Pump();
            settled.refusedByAddress = server.Count(ADDRESS_REFUSAL_LINE) - byAddress;
            settled.refusedAsCrowd = server.Count(CROWD_REFUSAL_LINE) - asCrowd;
            settled.held = server.CountThreads() - threads;
            return static_cast<int>(settled.refusedByAddress + settled.refusedAsCrowd) + settled.held;
        };
        for (int attempt = 0; attempt < attempts; ++attempt) {
            opened.push_back(std::make_unique<RawClient>());
            if (!opened.back()->Connect(SERVER_PORT, 5000, source(attempt).c_str())) {
                return ::testing::AssertionFailure() << "attempt " << attempt << " could not connect";
            }
            int waited = 0;
            for (; settledSoFar() <= attempt && waited < 20000; ++waited) usleep(1000);
            if (waited == 20000) return ::testing::AssertionFailure() << "attempt " << attempt << " neither held nor refused";
        }
        return settledSoFar() == attempts ? ::testing::AssertionSuccess()
                                          : ::testing::AssertionFailure() << "more settled than were opened";
    }
};

std::string OneAddress(int) { return "127.0.0.9"; }
std::string FiftyAnAddress(int attempt) { return CrowdSourceAddress(attempt); }

// A crowd from many addresses that never joins fills the server only up to a
// limit, and the last places go to addresses that hold none: four players
// arriving beside it get in and play, and nothing is left behind.
TEST_F(DescriptorTest, AnIdleCrowdIsCappedAndPlayersStillGetIn) {
    std::string why;
    ASSERT_TRUE(RaiseDescriptorLimit(2 * IDLE_CONNECTIONS + 256, why)) << why;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();

    std::vector<std::unique_ptr<RawClient>> idle;
    Settled settled;
    ASSERT_TRUE(OpenSettled(idle, IDLE_CONNECTIONS, FiftyAnAddress, settled));
    std::cout << IDLE_CONNECTIONS << " idle connections from " << IDLE_CONNECTIONS / 50 << " addresses: "
              << settled.held << " held, " << settled.refusedAsCrowd << " refused; the server had "
              << server.CountDescriptors() << " descriptors and " << server.CountThreads() << " threads"
              << std::endl;
    EXPECT_LE(settled.held, UNJOINED_LIMIT);
    EXPECT_GT(settled.refusedAsCrowd, 0u);
    EXPECT_EQ(settled.refusedByAddress, 0u);

    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    EXPECT_TRUE(table.PlayWholeGame());

    idle.clear();
    for (int seat = 0; seat < table.Seats(); ++seat) table.Client(seat).Close();
    EXPECT_TRUE(server.WaitForCounts(descriptors, threads, 60000))
        << "left behind: " << server.CountDescriptors() - descriptors << " descriptors, "
        << server.CountThreads() - threads << " threads";
    EXPECT_TRUE(server.Running());
}

// One address that opens connection after connection and never joins is
// held to a few of them; everybody else still gets in and plays.
TEST_F(DescriptorTest, IdleConnectionsFromOneAddressAreCapped) {
    const int ATTEMPTS = 1000;
    std::string why;
    ASSERT_TRUE(RaiseDescriptorLimit(ATTEMPTS + 256, why)) << why;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::vector<std::unique_ptr<RawClient>> crowd;
    Settled settled;
    ASSERT_TRUE(OpenSettled(crowd, ATTEMPTS, OneAddress, settled));
    std::cout << "one address, " << ATTEMPTS << " idle connections: " << settled.held << " held, "
              << settled.refusedByAddress << " refused" << std::endl;
    EXPECT_EQ(settled.held, ADDRESS_LIMIT);
    EXPECT_EQ(settled.refusedByAddress, static_cast<size_t>(ATTEMPTS - ADDRESS_LIMIT));
    EXPECT_TRUE(crowd.back()->WaitClosed()) << "a refused connection is closed";

    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    EXPECT_TRUE(table.PlayWholeGame());
}

// Players who have joined still count against their address: joining does
// not open the door for more connections from it.
TEST_F(DescriptorTest, JoinedConnectionsCountAgainstTheirAddress) {
    const int JOINED = 3;
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::vector<std::unique_ptr<RawClient>> home;
    for (int player = 0; player < JOINED; ++player) {
        home.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(home.back()->Connect(SERVER_PORT, 5000, OneAddress(player).c_str()));
        ASSERT_TRUE(home.back()->Send(RawClient::Join(("집" + std::to_string(player)).c_str())));
        ASSERT_TRUE(server.WaitForCount(JOIN_LINE, player + 1, 20000));
    }
    Settled settled;
    ASSERT_TRUE(OpenSettled(home, ADDRESS_LIMIT, OneAddress, settled));
    EXPECT_EQ(settled.held, ADDRESS_LIMIT - JOINED);
    EXPECT_EQ(settled.refusedByAddress, static_cast<size_t>(JOINED));
    // Another address is not touched, and a fourth player gets in.
    TablePlayers table({"사과"});
    ASSERT_NO_FATAL_FAILURE(JoinAndWait(table, 0));
    SeatViews views;
    ASSERT_TRUE(table.Sync(views));
    EXPECT_TRUE(HasType(views[0], MSG_NEW_GAME)) << DescribeRecords(views[0]);
}

// Started with a low soft limit, the server raises its own to the hard one.
TEST_F(DescriptorTest, TheServerRaisesItsDescriptorLimitToTheHardOne) {
    rlimit mine{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &mine), 0);
    if (mine.rlim_max < 2 * LOW_SOFT_LIMIT) GTEST_SKIP() << "the hard limit is too low to tell";
    rlimit low = mine;
    low.rlim_cur = LOW_SOFT_LIMIT;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    StartServer();
    setrlimit(RLIMIT_NOFILE, &mine);
    rlimit serverLimit{};
    ASSERT_EQ(prlimit(server.Pid(), RLIMIT_NOFILE, nullptr, &serverLimit), 0);
    EXPECT_EQ(serverLimit.rlim_cur, serverLimit.rlim_max);
}

TEST_F(DescriptorTest, ConnectAndCloseCyclesLeaveNothingBehind) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();

    size_t ended = server.Count(LEAVE_LINE);
    RawClient clients[CONNECTS_AT_ONCE];
    for (int done = 0; done < CONNECT_CLOSE_CYCLES; done += CONNECTS_AT_ONCE) {
        for (RawClient& client : clients) ASSERT_TRUE(client.Connect()) << "cycle " << done;
        for (RawClient& client : clients) client.Close();
        // Every session announces its end on the console as it goes.
        ASSERT_TRUE(server.WaitForCount(LEAVE_LINE, ended + done + CONNECTS_AT_ONCE, 30000)) << "cycle " << done;
    }
    EXPECT_TRUE(server.WaitForCounts(descriptors, threads, 30000))
        << "left behind: " << server.CountDescriptors() - descriptors << " descriptors, "
        << server.CountThreads() - threads << " threads";
    std::cout << "ran " << CONNECT_CLOSE_CYCLES << " connect-and-close cycles" << std::endl;

    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    EXPECT_TRUE(table.PlayWholeGame());
}

TEST_F(DescriptorTest, RunningOutOfDescriptorsNeitherSpinsNorFloodsAndRecovers) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    ASSERT_TRUE(server.SetDescriptorLimit(descriptors + SPARE_DESCRIPTORS));
    std::vector<std::unique_ptr<RawClient>> idle;
    ASSERT_TRUE(OpenIdle(idle, SPARE_DESCRIPTORS));
    ASSERT_TRUE(server.WaitForCounts(descriptors + SPARE_DESCRIPTORS, threads + SPARE_DESCRIPTORS, 20000));

    // Four players queue up in the backlog while the server has no descriptor
    // to accept them with.
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_TRUE(table.JoinAll());
    ASSERT_TRUE(server.WaitForCount(NO_DESCRIPTOR_LINE.c_str(), 1, 20000)) << ToUtf8(server.Console());

    // Long enough for a loop that retries every second to print again.
    double cpuBefore = server.CpuSeconds();
    size_t linesBefore = server.Count(NO_DESCRIPTOR_LINE.c_str());
    Clock::time_point start = Clock::now();
    while (Clock::now() - start < STARVED_WATCH) {
        server.Pump();
        usleep(10000);
    }
    double cpuSeconds = server.CpuSeconds() - cpuBefore;
    double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    size_t lines = server.Count(NO_DESCRIPTOR_LINE.c_str()) - linesBefore;
    std::cout << "out of descriptors: " << cpuSeconds << " s of CPU in " << wallSeconds << " s, " << lines
              << " more error lines" << std::endl;
    EXPECT_LT(cpuSeconds, 0.5 * wallSeconds) << "the accept loop spins";
    EXPECT_EQ(lines, 0u) << "one error line for a run of failed accepts, not one each";

    idle.clear();
    SeatViews views;
    for (int seat = 0; seat < table.Seats(); ++seat) {
        GameMessage message;
        EXPECT_TRUE(table.Client(seat).ReceiveType(MSG_NEW_GAME, message, 30000))
            << "seat " << seat << " was never served: " << ToUtf8(server.Console());
    }
    ASSERT_TRUE(table.Sync(views));
    EXPECT_TRUE(table.PlayWholeGame());
}

// The bare server keeps its backlog of four; the hosting paths' reaches the
// kernel, and a crowd connecting and joining at once is answered one and all.
TEST_F(DescriptorTest, BareServerListensWithItsFourConnectionsBacklog) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    EXPECT_EQ(ListenBacklog(), BARE_BACKLOG);
}

TEST_F(DescriptorTest, HostingBacklogReachesTheKernelAndACrowdIsAnswered) {
    ASSERT_NO_FATAL_FAILURE(StartServer({"--keep-seats", "--backlog", "4096"}));
    EXPECT_EQ(ListenBacklog(), std::min(4096, SystemBacklogCap()));

    std::atomic<bool> go{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> crowd;
    for (int person = 0; person < CROWD; ++person) {
        crowd.emplace_back([&go, &answered, person] {
            while (!go) std::this_thread::yield();
            RawClient client;
            std::string name = "guest" + std::to_string(person);
            GameMessage reply;
            if (client.Connect(SERVER_PORT, 20000, CrowdSourceAddress(person, 1).c_str()) &&
                client.Send(RawClient::Join(name.c_str())) && client.Receive(reply, 20000)) {
                ++answered;
            }
        });
    }
    go = true;
    for (std::thread& person : crowd) person.join();
    EXPECT_EQ(answered, CROWD) << ToUtf8(server.Console());
}

}  // namespace
