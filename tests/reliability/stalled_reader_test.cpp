// Players that never read, read slowly or flood: the server never waits for
// them, lets them go, and the others go on playing.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>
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
        // Generous, should the server ever wait for the stalled reader again.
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
    std::cout << "the round that dropped the stalled reader took " << stallSeconds << " s" << std::endl;
    RecordProperty("stalled_reader_drop_round_seconds", std::to_string(stallSeconds));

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

namespace {

// Players waiting for a seat who read slowly or not at all, or flood the
// table with chat, flips out of turn or records of no known type, and
// connections that never join and flood: the four at the table play whole
// games all the while, and each of them is let go without stopping a game.
enum Behaviour {
    STALLS,
    TRICKLES,
    FLOODS,
    FLOODS_TURNS,
    FLOODS_UNKNOWN,
    STRANGER_FLOODS,
    // Chats just under the server's own allowance, reading all the while.
    CHATS_UNDER_ALLOWANCE
};

struct SlowCase {
    const char* label;
    std::vector<Behaviour> waiting;  // one connection each, joined during a game
    std::vector<std::string> options;
};

const SlowCase SLOW_CASES[] = {
    {"OneStalledReader", {STALLS}, MACHINE_SPEED_CHAT},
    {"TwoStalledReaders", {STALLS, STALLS}, MACHINE_SPEED_CHAT},
    {"TricklingReader", {TRICKLES}, MACHINE_SPEED_CHAT},
    // The server's own allowance; the table's markers stay within it.
    {"ChatFlood", {FLOODS}, {}},
    {"OutOfTurnFlood", {FLOODS_TURNS}, {}},
    {"UnknownRecordFlood", {FLOODS_UNKNOWN}, {}},
    {"NeverJoinedFlood", {STRANGER_FLOODS, STRANGER_FLOODS}, {}},
};

bool Floods(Behaviour behaviour) { return behaviour != STALLS && behaviour != TRICKLES; }

// What a flooder sends again and again.
GameMessage FloodRecord(Behaviour behaviour, const std::string& name) {
    GameMessage record = RawClient::Chat(name.c_str(), "도배");
    if (behaviour == FLOODS_TURNS) record.type = MSG_TURN;
    if (behaviour == FLOODS_UNKNOWN || behaviour == STRANGER_FLOODS) record.type = 9;
    return record;
}

const int MOST_GAMES = 200;
// What CHATS_UNDER_ALLOWANCE sends: 950 lines a second, in tenths of a second.
const int CHATS_PER_TENTH = 95;
const std::chrono::milliseconds TENTH{100};
// A trickling reader takes this much now and then: the server's sends to it
// always make some progress, but far slower than the table plays.
const size_t TRICKLE_BYTES = 4096;
const std::chrono::milliseconds TRICKLE_PAUSE{50};

class WaitingPeer {
public:
    WaitingPeer(Behaviour behaviour, std::string name) : behaviour(behaviour), name(std::move(name)) {}
    ~WaitingPeer() {
        done = true;
        if (worker.joinable()) worker.join();
        if (reader.joinable()) reader.join();
        if (fd >= 0) close(fd);
    }

    // `source`, a dotted loopback address, is the connection's own when given.
    bool Connect(const char* source = nullptr) {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int small = 2048;
        if (!Floods(behaviour)) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        sockaddr_in own = LoopbackAddress(0);
        if (source != nullptr && (inet_pton(AF_INET, source, &own.sin_addr) != 1 ||
                                  bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof(own)) != 0)) {
            return false;
        }
        sockaddr_in address = LoopbackAddress(SERVER_PORT);
        return connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    bool Join() {
        GameMessage join = RawClient::Join(name.c_str());
        if (Joins() && send(fd, &join, sizeof(join), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(join))) return false;
        if (behaviour == TRICKLES) worker = std::thread([this] { Trickle(); });
        if (Floods(behaviour)) {
            reader = std::thread([this] { Trickle(); });
            worker = std::thread([this] { Flood(); });
        }
        return true;
    }
    const std::string& Name() const { return name; }
    bool Joins() const { return behaviour != STRANGER_FLOODS; }
    long Sent() const { return sent; }

private:
    void Trickle() {
        std::vector<char> chunk(TRICKLE_BYTES);
        while (!done) {
            pollfd waiting{fd, POLLIN, 0};
            if (poll(&waiting, 1, 100) > 0 && recv(fd, chunk.data(), chunk.size(), 0) <= 0) return;
            if (behaviour == TRICKLES) std::this_thread::sleep_for(TRICKLE_PAUSE);
        }
    }
    void Flood() {
        GameMessage record = FloodRecord(behaviour, name);
        int inTenth = 0;
        while (!done && send(fd, &record, sizeof(record), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(record))) {
            ++sent;
            if (behaviour != CHATS_UNDER_ALLOWANCE || ++inTenth < CHATS_PER_TENTH) continue;
            inTenth = 0;
            std::this_thread::sleep_for(TENTH);
        }
    }

    Behaviour behaviour;
    std::string name;
    int fd = -1;
    std::atomic<bool> done{false};
    std::atomic<long> sent{0};
    std::thread worker;
    std::thread reader;
};

class SlowPeerTest : public RealServerTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowPeerTest, IsLetGoWhileTheTablePlaysOn) {
    const SlowCase& slowCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartServer(slowCase.options));
    std::vector<std::unique_ptr<WaitingPeer>> waiting;
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    for (Behaviour behaviour : slowCase.waiting) {
        waiting.push_back(std::make_unique<WaitingPeer>(behaviour, "대기" + std::to_string(waiting.size())));
        ASSERT_TRUE(waiting.back()->Connect());
    }
    int count = static_cast<int>(waiting.size());
    // Their sessions run before the game shuts the door.
    ASSERT_TRUE(server.WaitForCounts(descriptors + count, threads + count, 20000));
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    size_t departures = server.Count(LEAVE_LINE);
    int joining = 0;
    for (auto& peer : waiting) {
        ASSERT_TRUE(peer->Join());
        joining += peer->Joins() ? 1 : 0;
    }
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 4 + joining, 20000));

    Clock::time_point start = Clock::now();
    int games = 0;
    while (games < MOST_GAMES && server.Count(LEAVE_LINE) < departures + count) {
        ASSERT_TRUE(table.PlayWholeGame()) << "game " << games << " did not end: " << ToUtf8(server.Console());
        ++games;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(server.WaitForCount(LEAVE_LINE, departures + count, 20000)) << "never let go";
    std::cout << slowCase.label << ": let go after " << games << " whole games in " << seconds << " s" << std::endl;
    RecordProperty("games_while_connected", std::to_string(games));

    SeatViews views;
    ASSERT_TRUE(table.Sync(views));
    EXPECT_FALSE(HasNotice(views[0], GAME_STOPPED_NOTICE)) << "a waiting player's departure stopped the game";
    EXPECT_TRUE(table.PlayWholeGame());
    EXPECT_TRUE(server.Running());
}

INSTANTIATE_TEST_SUITE_P(SlowPeers, SlowPeerTest, ::testing::ValuesIn(SLOW_CASES),
                         [](const ::testing::TestParamInfo<SlowCase>& info) { return info.param.label; });

// Four waiting players, each from its own address and each just under its
// own allowance, chat all the time: the table relays no more than one
// connection may send, so the four seated players, who read everything,
// receive far fewer lines than were sent; nobody is let go, and the game
// goes on.
TEST_F(RealServerTest, WaitingPlayersChattingUnderTheirAllowanceDoNotFloodTheTable) {
    ASSERT_NO_FATAL_FAILURE(StartServer({}));
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    std::vector<std::unique_ptr<WaitingPeer>> chatters;
    for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
        chatters.push_back(std::make_unique<WaitingPeer>(CHATS_UNDER_ALLOWANCE, "수다" + std::to_string(chatters.size())));
        ASSERT_TRUE(chatters.back()->Connect(source));
    }
    // Their sessions run before the game shuts the door.
    ASSERT_TRUE(server.WaitForCounts(descriptors + 4, threads + 4, 20000));
    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    size_t departures = server.Count(LEAVE_LINE);
    for (auto& chatter : chatters) ASSERT_TRUE(chatter->Join());
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 8, 20000));

    // Enough lines that a second's share at once is a small part of them;
    // the table plays at a person's pace, its markers within its share.
    const long enough = 20000;
    size_t relayed = 0;
    int games = 0;
    auto sent = [&chatters] {
        long lines = 0;
        for (const auto& chatter : chatters) lines += chatter->Sent();
        return lines;
    };
    while (sent() < enough || games == 0) {
        int seat = table.TurnSeat();
        ASSERT_GE(seat, 0);
        SeatViews views;
        ASSERT_TRUE(table.Exchange(seat, RawClient::Turn(table.Name(seat).c_str()), views)) << "the table stopped";
        for (const GameMessage& message : views[0]) relayed += message.type == MSG_CHAT ? 1 : 0;
        games += HasType(views[0], MSG_NEW_GAME) ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    long lines = sent();
    std::cout << "the table relayed " << relayed << " of " << lines << " lines its waiting players sent, in " << games
              << " games" << std::endl;
    RecordProperty("relayed_of_sent", std::to_string(relayed) + "/" + std::to_string(lines));
    EXPECT_LT(relayed * 2, static_cast<size_t>(lines)) << "the sum of the senders reached every player";
    EXPECT_EQ(server.Count(LEAVE_LINE), departures) << "somebody was let go: " << ToUtf8(server.Console());
    EXPECT_TRUE(server.Running());
}

}  // namespace
