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
// The server's default allowance of chat lines and rings a second.
constexpr double FLOOD_ALLOWANCE_PER_SECOND = 1000;

// A joined connection that reads everything it is sent on a thread of its
// own, counting the new games, and can flood the chat from another.
class Waiting {
public:
    explicit Waiting(const char* name) : name(name) {}
    ~Waiting() {
        stop = true;
        StopFlood();
        client.Close();
        if (reader.joinable()) reader.join();
    }
    bool Connect() { return client.Connect(); }
    bool Join() {
        if (!client.Send(RawClient::Join(name))) return false;
        reader = std::thread([this] { Read(); });
        return true;
    }
    // `perSecond` 0: as fast as the server takes them.
    void StartFlood(double perSecond) {
        StopFlood();
        floodStarted = Clock::now();
        flooding = true;
        flooder = std::thread([this, perSecond] { Flood(perSecond); });
    }
    void StopFlood() {
        flooding = false;
        if (flooder.joinable()) flooder.join();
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
    void Flood(double perSecond) {
        GameMessage chat = RawClient::Chat(name, "도배");
        Clock::time_point start = Clock::now();
        for (long long count = 0; !stop && flooding && client.Send(chat); ++count) {
            ++sent;
            if (perSecond > 0) std::this_thread::sleep_until(start + std::chrono::duration<double>(count / perSecond));
        }
    }

    const char* name;
    RawClient client;
    std::atomic<bool> stop{false};
    std::atomic<bool> flooding{false};
    std::atomic<long long> newGames{0};
    std::atomic<long long> sent{0};
    std::atomic<double> closedAfter{-1};
    Clock::time_point floodStarted{};
    std::thread reader;
    std::thread flooder;
};

using Bots = std::vector<std::unique_ptr<ChildProcess>>;

// The bots print every chat line they are sent: their output is read all the
// while, as a terminal would, or a full pipe would stop them.
double GamesPerSecond(const Waiting& observer, Bots& bots, double seconds) {
    long long before = observer.NewGames();
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        for (auto& bot : bots) bot->Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return static_cast<double>(observer.NewGames() - before) / seconds;
}

bool SeatBots(Bots& bots) {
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
    Bots bots;
    if (!SeatBots(bots) || !server.WaitForThreads(threads + TABLE_BOTS, WAIT_MILLISECONDS)) return false;
    // The fourth bot's join starts the game; the two join behind the table.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!observer.Join() || !flooder.Join()) return false;
    figures.quietGamesPerSecond = GamesPerSecond(observer, bots, seconds);
    flooder.StartFlood(FLOOD_ALLOWANCE_PER_SECOND);
    figures.floodedGamesPerSecond = GamesPerSecond(observer, bots, seconds);
    long long pacedSent = flooder.Sent();
    flooder.StartFlood(0);
    figures.fullSpeedGamesPerSecond = GamesPerSecond(observer, bots, seconds);
    figures.chatsSent = flooder.Sent() - pacedSent;
    figures.letGoAfterSeconds = flooder.LetGoAfter();
    if (figures.quietGamesPerSecond <= 0) {
        PrintBenchLine("the bots played no game");
        return false;
    }
    return server.Stop();
}
