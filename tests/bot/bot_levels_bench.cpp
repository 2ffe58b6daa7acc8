// make bench-bots: how the computer players' levels fare against each other
// and against a person. Every table is played on the real server, each in a
// network of its own and all at once, with every delay divided by the bots'
// --speed. Two tables of bots alone: four normal players for 50 games, two
// hard against two easy for 20. Then, for each level, three of its players
// against a scripted person who overlooks a fifth of the fives, as people
// do, and rings on the rest (or flips on its turn) a fixed time after the
// table shows it: the person's share of the won
// rings, and its rings that came too late to win (judged on a table whose
// five was gone, or ignored after somebody else's). The counts come from one
// bot's view of the notices.
//
//   bot_levels_bench [SPEED [RINGS [LEVEL]]]  the person's tables at SPEED
//                                     (10) until RINGS (100) rings are won at
//                                     each while the person holds cards; with
//                                     LEVEL, that level's tables alone
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_player.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/occurrences.h"

namespace {

const int BOTS_SPEED = 100;
const int PERSON_SPEED = 10;
const size_t PERSON_RINGS = 100;
const int TABLE_LIMIT_MS = 15 * 60 * 1000;
const int WAIT_MS = 10000;
const std::vector<std::string> CHILD_LOCALE = {"LC_ALL=C.UTF-8"};
const char PERSON[] = "사람";  // CP949
const int PERSON_REACTIONS_MS[] = {600, 900, 1300, 1800, 2500};
// Most people look past about one five in five among four cards.
const double PERSON_MISSES = 0.2;
const char* const LEVELS[] = {"match", "easy", "normal", "hard"};

struct Seat {
    const char* name;  // CP949
    const char* level;
};

struct BotsTable {
    const char* title;
    Seat seats[4];
    size_t games;
};

const BotsTable BOTS_TABLES[] = {
    {"four normal players", {{"가온", "normal"}, {"나래", "normal"}, {"다솜", "normal"}, {"라온", "normal"}}, 50},
    {"hard against easy", {{"고수", "hard"}, {"초보", "easy"}, {"달인", "hard"}, {"새싹", "easy"}}, 20},
};

// Three bots of one level beside the person, under computer players' names,
// which the match level tells from people's.
const char* const PERSONS_OPPONENTS[] = {"가온", "나래", "다솜"};

size_t RingWins(const std::string& notices, const std::string& name) {
    return CountOccurrences(notices, "\n알림 : " + name + "님이 이겼습니다. ");
}
size_t WrongRings(const std::string& notices, const std::string& name) {
    return CountOccurrences(notices, "합이 5개인 과일이 없습니다. " + name + "님의 패가 늘어납니다\n");
}
size_t IgnoredRings(const std::string& notices, const std::string& name) {
    return CountOccurrences(notices, "\n알림 : " + name + "님의 종은 무시되었습니다\n");
}
size_t GamesWon(const std::string& notices, const std::string& name) {
    return CountOccurrences(notices, "\n알림 : " + name + "님이 이 게임에서 승리하였습니다\n");
}
size_t AllGames(const std::string& notices) { return CountOccurrences(notices, "님이 이 게임에서 승리하였습니다\n"); }
size_t AllRingWins(const std::string& notices) { return CountOccurrences(notices, "님이 이겼습니다. "); }

// The real server and the bots of one table, with the first bot's notices.
class TableRun {
public:
    bool StartServer() {
        return server.Start({ProgramPath("bell_server")}, CHILD_LOCALE) &&
               server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), WAIT_MS);
    }
    void StartBot(const Seat& seat, int speed) {
        bots.push_back(std::make_unique<ChildProcess>());
        bots.back()->Start({ProgramPath("bell_bot"), "--speed", std::to_string(speed), "--verbose", "--level", seat.level,
                            "--name", ToUtf8(seat.name)},
                           CHILD_LOCALE);
    }
    // Keeps every pipe drained (a full one would stall its program) until
    // `done` holds for the notices; false when the time ran out first.
    template <typename Done>
    bool PlayUntil(Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TABLE_LIMIT_MS);
        while (std::chrono::steady_clock::now() < deadline) {
            server.Output();
            for (auto& bot : bots) bot->WaitForOutput("\x01", 20);
            notices = "\n" + ToCp949(bots.front()->Output());
            if (done(notices)) return true;
        }
        return false;
    }
    void Stop() {
        if (stopped) return;
        stopped = true;
        server.Signal(SIGTERM);
        server.Wait(WAIT_MS);
        for (auto& bot : bots) bot->Wait(WAIT_MS);
    }
    const std::string& Notices() const { return notices; }

private:
    ChildProcess server;
    std::vector<std::unique_ptr<ChildProcess>> bots;
    std::string notices;
    bool stopped = false;
};

// Prints the padding after a CP949 name shown as UTF-8: two columns a syllable.
std::string Padded(const char* name, int columns) {
    return ToUtf8(name) + std::string(columns - static_cast<int>(std::string(name).size()), ' ');
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    return line;
}

std::string PlayBotsTable(const BotsTable& table) {
    TableRun run;
    bool done = false;
    if (run.StartServer()) {
        for (const Seat& seat : table.seats) run.StartBot(seat, BOTS_SPEED);
        done = run.PlayUntil([&](const std::string& notices) { return AllGames(notices) >= table.games; });
    }
    run.Stop();
    const std::string& notices = run.Notices();
    std::string out = Format("\n%s, %zu games (bell_bot --speed %d)%s\n", table.title, table.games, BOTS_SPEED,
                             done ? "" : ": the games did not end in time");
    out += Format("%-8s %-7s %10s %7s %12s %10s\n", "player", "level", "ring wins", "share", "wrong rings", "games won");
    size_t allWins = AllRingWins(notices);
    for (const Seat& seat : table.seats) {
        size_t wins = RingWins(notices, seat.name);
        out += Padded(seat.name, 8) + Format(" %-7s %10zu %6.1f%% %12zu %10zu\n", seat.level, wins,
                                             allWins ? 100.0 * wins / allWins : 0.0, WrongRings(notices, seat.name),
                                             GamesWon(notices, seat.name));
    }
    return out;
}

// The rings won while the person still held cards, by the person and by
// the bots: once it is out, the bots play on among themselves until the game
// ends, and those rings were never the person's to win.
struct PersonsRings {
    size_t person = 0;
    size_t bots = 0;
};

PersonsRings WhileThePersonPlays(const std::string& notices) {
    const std::string won = "알림 : " + std::string(PERSON) + "님이 이겼습니다. ";
    const std::string out = "알림 : " + std::string(PERSON) + "님이 모든 카드를 소모하여 패배하였습니다";
    PersonsRings rings;
    bool playing = false;
    for (size_t at = 0, end; (end = notices.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = notices.substr(at, end - at);
        if (line == "알림 : 새 게임입니다") playing = true;
        if (line == out) playing = false;
        if (!playing || line.find("님이 이겼습니다. ") == std::string::npos) continue;
        ++(line.compare(0, won.size(), won) == 0 ? rings.person : rings.bots);
    }
    return rings;
}

// The scripted person: the bot's own player with a level that reacts in
// exactly its time, flips in that time too, overlooks some fives and never
// rings on a wrong one.
std::string PlayPersonTable(const char* level, int reactionMilliseconds, int speed, size_t rings) {
    TableRun run;
    bool done = false;
    if (run.StartServer()) {
        for (const char* name : PERSONS_OPPONENTS) run.StartBot({name, level}, speed);
        BotLevel exact = {"person", reactionMilliseconds, 0.0, 0.0, 0, 0.0, PERSON_MISSES, reactionMilliseconds, 0, false};
        BotOptions options;
        options.name = PERSON;
        options.level = &exact;
        options.reactionMilliseconds = reactionMilliseconds;
        options.speed = speed;
        BotPlayer person(options);
        if (person.Join()) {
            std::thread playing([&person] { person.Play(); });
            done = run.PlayUntil([&](const std::string& notices) {
                PersonsRings seen = WhileThePersonPlays(notices);
                return seen.person + seen.bots >= rings;
            });
            run.Stop();
            playing.join();
        }
    }
    run.Stop();
    const std::string& notices = run.Notices();
    PersonsRings seen = WhileThePersonPlays(notices);
    size_t all = AllRingWins(notices);
    size_t won = RingWins(notices, PERSON);
    return Format("%-7s %6.1f s %8zu %6zu %6.1f%% %8zu %6.1f%% %6zu %6zu %6zu/%-3zu%s\n", level,
                  reactionMilliseconds / 1000.0, seen.person, seen.bots,
                  seen.person + seen.bots ? 100.0 * seen.person / (seen.person + seen.bots) : 0.0, all - won,
                  all ? 100.0 * won / all : 0.0, WrongRings(notices, PERSON), IgnoredRings(notices, PERSON),
                  GamesWon(notices, PERSON), AllGames(notices), done ? "" : "  (time ran out)");
}

// Runs `play` in a child process of its own, in a network of its own; its
// text comes back through `pipe`.
template <typename Play>
pid_t InOwnNetwork(Play play, int& readEnd) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // The person's player prints its own lines; the bench's are the tables.
        dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
        std::string why;
        std::string text = EnterTestNetwork(why) ? play() : "no network of its own: " + why + "\n";
        ssize_t written = write(ends[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(ends[1]);
    readEnd = ends[0];
    return child;
}

std::string Collect(pid_t child, int readEnd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(readEnd, chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(got));
    close(readEnd);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int speed = argc > 1 ? std::atoi(argv[1]) : PERSON_SPEED;
    size_t rings = argc > 2 ? static_cast<size_t>(std::atol(argv[2])) : PERSON_RINGS;
    std::string only = argc > 3 ? argv[3] : "";
    std::vector<std::pair<pid_t, int>> children;
    auto start = [&children](auto play) {
        int readEnd = -1;
        pid_t child = InOwnNetwork(play, readEnd);
        if (child > 0) children.emplace_back(child, readEnd);
    };
    if (only.empty())
        for (const BotsTable& table : BOTS_TABLES) start([&table] { return PlayBotsTable(table); });
    for (const char* level : LEVELS) {
        if (!only.empty() && only != level) continue;
        for (int reaction : PERSON_REACTIONS_MS) {
            start([=] { return PlayPersonTable(level, reaction, speed, rings); });
        }
    }
    auto began = std::chrono::steady_clock::now();
    size_t index = 0;
    for (auto& [child, readEnd] : children) {
        if (index++ == (only.empty() ? std::size(BOTS_TABLES) : 0)) {
            std::printf("\na person at a fixed reaction time, overlooking %.0f%% of the fives, against three players of a "
                        "level, until %zu rings are won while the person holds cards (bell_bot --speed %d)\n",
                        100 * PERSON_MISSES, rings, speed);
            std::printf("%-26s %-23s %-15s %-14s\n", "", "while the person plays", "all rings", "the person's");
            std::printf("%-7s %8s %8s %6s %7s %8s %7s %6s %6s %-10s\n", "level", "reaction", "person", "bots", "share",
                        "bots", "share", "lost", "late", "games won");
        }
        std::fputs(Collect(child, readEnd).c_str(), stdout);
        std::fflush(stdout);
    }
    auto minutes = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count() / 60.0;
    std::printf("\n(all tables at once: %.1f minutes)\n", minutes);
    return 0;
}
