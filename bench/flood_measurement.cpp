#include "bench/flood_measurement.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_output.h"
#include "bench/server_under_test.h"
#include "tests/e2e/e2e_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TABLE_BOTS = 4;
constexpr int WAIT_MILLISECONDS = 10000;

// A joined connection that reads everything it is sent on a thread of its
// own, counting the new games, and can flood the chat from another.
class Waiting {
public:
    explicit Waiting(const char* name) : name(name) {}
    ~Waiting() {
        stop = true;
        if (flooder.joinable()) flooder.join();
        client.Close();
        if (reader.joinable()) reader.join();
    }
    bool Connect() { return client.Connect(); }
    bool Join() {
        if (!client.Send(RawClient::Join(name))) return false;
        reader = std::thread([this] { Read(); });
        return true;
    }
    void StartFlood() {
        floodStarted = Clock::now();
        flooder = std::thread([this] { Flood(); });
    }
    long long NewGames() const { return newGames; }
    long long Sent() const { return sent; }
    double LetGoAfter() const { return closedAfter; }

private:
    void Read() {
        GameMessage message;
        while (!stop && client.Receive(message, WAIT_MILLISECONDS)) {
            if (message.type == MSG_NEW_GAME) ++newGames;
        }
        if (floodStarted != Clock::time_point{}) {
            closedAfter = std::chrono::duration<double>(Clock::now() - floodStarted).count();
        }
    }
    void Flood() {
        GameMessage chat = RawClient::Chat(name, "도배");
        while (!stop && client.Send(chat)) ++sent;
    }

    const char* name;
    RawClient client;
    std::atomic<bool> stop{false};
    std::atomic<long long> newGames{0};
    std::atomic<long long> sent{0};
    std::atomic<double> closedAfter{-1};
    Clock::time_point floodStarted{};
    std::thread reader;
    std::thread flooder;
};

double GamesPerSecond(const Waiting& observer, double seconds) {
    long long before = observer.NewGames();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return static_cast<double>(observer.NewGames() - before) / seconds;
}

bool SeatBots(std::vector<std::unique_ptr<ChildProcess>>& bots) {
    for (int bot = 0; bot < TABLE_BOTS; ++bot) {
        bots.push_back(std::make_unique<ChildProcess>());
        std::string name = "bot" + std::to_string(bot);
        if (!bots.back()->Start({ProgramPath("bell_bot"), "--fast", "--name", name})) {
            PrintBenchLine("cannot start build/bell_bot (is it built?)");
            return false;
        }
    }
    return true;
}

}  // namespace

bool MeasureGamesUnderFlood(double seconds, FloodFigures& figures) {
    ServerUnderTest server;
    if (!server.Start({})) return false;
    // Both connect before the bots' game shuts the door, and join after it began.
    Waiting observer("관전");
    Waiting flooder("도배꾼");
    if (!observer.Connect() || !flooder.Connect()) return false;
    long threads = server.ThreadCount();
    std::vector<std::unique_ptr<ChildProcess>> bots;
    if (!SeatBots(bots) || !server.WaitForThreads(threads + TABLE_BOTS, WAIT_MILLISECONDS)) return false;
    // The fourth bot's join starts the game; the two join behind the table.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!observer.Join() || !flooder.Join()) return false;
    figures.quietGamesPerSecond = GamesPerSecond(observer, seconds);
    flooder.StartFlood();
    figures.floodedGamesPerSecond = GamesPerSecond(observer, seconds);
    figures.chatsSent = flooder.Sent();
    figures.letGoAfterSeconds = flooder.LetGoAfter();
    if (figures.quietGamesPerSecond <= 0) {
        PrintBenchLine("the bots played no game");
        return false;
    }
    return server.Stop();
}
