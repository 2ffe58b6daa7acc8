#include "bench/flood_measurement.h"

#include <atomic>
#include <chrono>
#include <cstdint>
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
// The server's default allowance of records a second.
constexpr double FLOOD_ALLOWANCE_PER_SECOND = 1000;
constexpr FloodKind KINDS[] = {FLOOD_CHAT, FLOOD_RINGS, FLOOD_TURNS, FLOOD_UNKNOWN, FLOOD_NEVER_JOINED};
constexpr int32_t UNKNOWN_TYPE = 9;
// What bell_bot prints when a game is dealt, in the locale it is given.
constexpr const char* BOT_NEW_GAME_LINE = u8"알림 : 새 게임입니다";
const std::vector<std::string> BOT_LOCALE = {"LC_ALL=C.UTF-8"};

GameMessage FloodRecord(FloodKind kind, const char* name) {
    GameMessage record = RawClient::Chat(name, "도배");
    if (kind == FLOOD_RINGS) record = RawClient::Bell(name);
    if (kind == FLOOD_TURNS) record = RawClient::Turn(name);
    if (kind == FLOOD_UNKNOWN || kind == FLOOD_NEVER_JOINED) record.type = UNKNOWN_TYPE;
    return record;
}

// A connection that reads everything it is sent on a thread of its own,
// counting the new games if it observes, and can flood the table from
// another; it joins behind the table unless it is to flood as one that
// never joined.
class Waiting {
public:
    Waiting(const char* name, FloodKind kind, bool observes = false) : name(name), kind(kind), observes(observes) {}
    ~Waiting() {
        stop = true;
        StopFlood();
        client.Close();
        if (reader.joinable()) reader.join();
    }
    bool Connect() { return client.Connect(); }
    bool Join() {
        if (kind != FLOOD_NEVER_JOINED && !client.Send(RawClient::Join(name))) return false;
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
    FloodKind Kind() const { return kind; }

private:
    void Read() {
        GameMessage message;
        while (observes && !stop && client.Receive(message, WAIT_MILLISECONDS)) {
            if (message.type == MSG_NEW_GAME) ++newGames;
        }
        // A flooder only waits for its end, also while it is sent nothing.
        while (!observes && !stop && !client.WaitClosed(100)) {
        }
        if (floodStarted != Clock::time_point{}) {
            closedAfter = std::chrono::duration<double>(Clock::now() - floodStarted).count();
        }
    }
    void Flood(double perSecond) {
        GameMessage record = FloodRecord(kind, name);
        Clock::time_point start = Clock::now();
        for (long long count = 0; !stop && flooding && client.Send(record); ++count) {
            ++sent;
            if (perSecond > 0) std::this_thread::sleep_until(start + std::chrono::duration<double>(count / perSecond));
        }
    }

    const char* name;
    FloodKind kind;
    bool observes;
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
        if (!bots.back()->Start({ProgramPath("bell_bot"), "--fast", "--name", name}, BOT_LOCALE)) {
            PrintBenchLine("cannot start build/bell_bot (is it built?)");
            return false;
        }
    }
    return true;
}

// The fourth bot's join deals the first game, which every bot reports. Only
// then may the others join, behind the table: one that joined before a slow
// bot would take its seat and, never playing, hold the game at its turn.
bool WaitForTheBotsGame(Bots& bots) {
    for (auto& bot : bots) {
        if (!bot->WaitForOutput(BOT_NEW_GAME_LINE, WAIT_MILLISECONDS)) {
            PrintBenchLine("the bots did not start a game");
            return false;
        }
    }
    return true;
}

// The flooder's two windows; the observer counts the games.
void MeasureKind(Waiting& observer, Waiting& flooder, Bots& bots, double seconds, FloodFigures& figures) {
    figures.kind = flooder.Kind();
    flooder.StartFlood(FLOOD_ALLOWANCE_PER_SECOND);
    figures.pacedGamesPerSecond = GamesPerSecond(observer, bots, seconds);
    long long pacedSent = flooder.Sent();
    flooder.StartFlood(0);
    figures.fullSpeedGamesPerSecond = GamesPerSecond(observer, bots, seconds);
    flooder.StopFlood();
    figures.recordsSent = flooder.Sent() - pacedSent;
    figures.letGoAfterSeconds = flooder.LetGoAfter();
}

}  // namespace

const char* FloodKindName(FloodKind kind) {
    switch (kind) {
        case FLOOD_CHAT:
            return "chat lines";
        case FLOOD_RINGS:
            return "rings";
        case FLOOD_TURNS:
            return "flips out of turn";
        case FLOOD_UNKNOWN:
            return "unknown records";
        default:
            return "unknown records, never joined";
    }
}

bool MeasureGamesUnderFlood(double seconds, FloodTable& figures) {
    ServerUnderTest server;
    if (!server.Start({})) return false;
    // All are let in before the bots' game shuts the door, and join after it
    // began: the observer at once, each flooder for its own windows.
    Waiting observer("관전", FLOOD_CHAT, true);
    std::vector<std::unique_ptr<Waiting>> flooders;
    static const char* const NAMES[] = {"도배꾼", "종꾼", "턴꾼", "잡음꾼", "나그네"};
    for (FloodKind kind : KINDS) flooders.push_back(std::make_unique<Waiting>(NAMES[flooders.size()], kind));
    long threadsBefore = server.ThreadCount();
    if (!observer.Connect()) return false;
    for (auto& flooder : flooders) {
        if (!flooder->Connect()) return false;
    }
    // A connection is let in only after the server's accept, which a busy
    // machine delays past the bots' deal: then it is turned away. Each one
    // let in has its session's thread.
    if (!server.WaitForThreads(threadsBefore + 1 + static_cast<long>(flooders.size()), WAIT_MILLISECONDS)) {
        PrintBenchLine("the server did not let in the observer and the flooders");
        return false;
    }
    Bots bots;
    if (!SeatBots(bots) || !WaitForTheBotsGame(bots)) return false;
    if (!observer.Join()) return false;
    figures.quietGamesPerSecond = GamesPerSecond(observer, bots, seconds);
    if (figures.quietGamesPerSecond <= 0) {
        PrintBenchLine("the bots played no game");
        return false;
    }
    figures.kinds.clear();
    // One flooder at a time holds a waiting place: the observer and all of
    // them would be one more than the server's four, and whichever join it
    // took last, the observer's too, would be turned away.
    for (auto& flooder : flooders) {
        if (!flooder->Join()) return false;
        figures.kinds.emplace_back();
        MeasureKind(observer, *flooder, bots, seconds, figures.kinds.back());
        flooder.reset();
    }
    return server.Stop();
}
