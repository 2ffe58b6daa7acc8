// Records no real client sends, from several connections at once: every type
// and beyond, numbers out of range, fields without a terminator, bytes at
// random, records cut into pieces. The server survives, lets go of every
// connection, and the next normal game is played as usual.
#include <atomic>
#include <climits>
#include <iostream>
#include <memory>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/reliability/real_server_test.h"

namespace {

const int HOSTILE_CONNECTIONS = 8;
const int RECORDS_PER_CONNECTION = 1000;
const int32_t ODD_TYPES[] = {-1, 9, 10, 100, 255, 256, 65536, INT_MAX, INT_MIN};
const int32_t ODD_NUMBERS[] = {0, -1, 1, 4, 5, 6, 56, 255, 256, INT_MAX, INT_MIN};

enum Shape {
    EVERY_TYPE,            // types 0 to 8 and the odd ones, names that do and do not match
    UNTERMINATED_FIELDS,   // name and text filled to the last byte, no zero
    ODD_NUMBERS_EVERYWHERE,
    RANDOM_BYTES,
    SHAPES,  // how many there are
};

class HostileConnection {
public:
    explicit HostileConnection(unsigned seed) : random(seed) {}

    // Sends its records, reading whatever the server sends meanwhile so that
    // the server is never held up by us, and returns how many went out. Ends
    // early when the server lets go: sending was all it was there for.
    int Run() {
        if (!client.Connect()) return 0;
        for (int index = 0; index < RECORDS_PER_CONNECTION; ++index) {
            GameMessage record = Make(index);
            if (!SendInPieces(record)) return index;
            Drain();
        }
        // Some end with half a record, the rest close after a whole one.
        if (random() % 2 == 0) {
            GameMessage record = Make(0);
            client.SendBytes(&record, sizeof(record) / 2);
        }
        client.Close();
        return RECORDS_PER_CONNECTION;
    }

private:
    GameMessage Make(int index) {
        GameMessage record = MakeMessage(MSG_JOIN);
        std::string name = "적" + std::to_string(random() % 3);
        CopyField(record.name, NAME_SIZE, name.c_str(), NAME_SIZE);
        switch (static_cast<Shape>(index % SHAPES)) {
            case EVERY_TYPE:
                record.type = index / SHAPES % 18 < 9 ? index / SHAPES % 9 : Pick(ODD_TYPES);
                break;
            case UNTERMINATED_FIELDS:
                record.type = static_cast<int32_t>(random() % 9);
                FillWithoutZero(record.name, NAME_SIZE);
                FillWithoutZero(record.text, TEXT_SIZE);
                for (PlayerSnapshot& slot : record.players) FillWithoutZero(slot.name, NAME_SIZE);
                break;
            case ODD_NUMBERS_EVERYWHERE:
                record.type = static_cast<int32_t>(random() % 9);
                record.playerCount = Pick(ODD_NUMBERS);
                for (PlayerSnapshot& slot : record.players) {
                    slot.wins = Pick(ODD_NUMBERS);
                    slot.losses = Pick(ODD_NUMBERS);
                    slot.handCount = Pick(ODD_NUMBERS);
                    slot.topFruit = Pick(ODD_NUMBERS);
                    slot.topCount = Pick(ODD_NUMBERS);
                }
                break;
            default: {
                unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
                for (size_t at = 0; at < sizeof(record); ++at) bytes[at] = static_cast<unsigned char>(random());
                break;
            }
        }
        return record;
    }

    template <size_t COUNT>
    int32_t Pick(const int32_t (&values)[COUNT]) {
        return values[random() % COUNT];
    }

    void FillWithoutZero(char* field, size_t width) {
        for (size_t at = 0; at < width; ++at) field[at] = static_cast<char>(1 + random() % 255);
    }

    bool SendInPieces(const GameMessage& record) {
        const char* bytes = reinterpret_cast<const char*>(&record);
        size_t left = sizeof(record);
        while (left > 0) {
            size_t piece = std::min<size_t>(left, 1 + random() % sizeof(record));
            if (!client.SendBytes(bytes, piece)) return false;
            bytes += piece;
            left -= piece;
        }
        return true;
    }

    void Drain() {
        char chunk[65536];
        while (recv(client.Fd(), chunk, sizeof(chunk), MSG_DONTWAIT) > 0) {
        }
    }

    std::mt19937 random;
    RawClient client;
};

class ArbitraryBytesTest : public RealServerTest {};

TEST_F(ArbitraryBytesTest, ServerSurvivesAndTheNextGameIsNormal) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();

    std::vector<std::unique_ptr<HostileConnection>> connections;
    std::atomic<int> finished{0};
    std::atomic<int> sent{0};
    std::vector<std::thread> senders;
    for (int index = 0; index < HOSTILE_CONNECTIONS; ++index) {
        connections.push_back(std::make_unique<HostileConnection>(1000u + index));
        HostileConnection* connection = connections.back().get();
        senders.emplace_back([connection, &finished, &sent] {
            sent += connection->Run();
            ++finished;
        });
    }
    // The server must never wait for its console while it holds the lock.
    while (finished < HOSTILE_CONNECTIONS) {
        server.Pump();
        usleep(1000);
    }
    for (std::thread& sender : senders) sender.join();
    std::cout << "sent " << sent << " hostile records from " << HOSTILE_CONNECTIONS << " connections at once"
              << std::endl;
    ASSERT_TRUE(server.Running()) << ToUtf8(server.Console());
    EXPECT_TRUE(server.WaitForCounts(descriptors, threads, 30000))
        << "left behind: " << server.CountDescriptors() - descriptors << " descriptors, "
        << server.CountThreads() - threads << " threads";

    TablePlayers table({"사과", "포도", "딸기", "수박"});
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    EXPECT_TRUE(table.PlayWholeGame());
    EXPECT_TRUE(server.Running());
}

}  // namespace
