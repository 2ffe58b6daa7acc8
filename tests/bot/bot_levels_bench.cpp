// make bench-bots: how the computer players' levels fare against each other.
// Two tables on the real server, in a network of their own, with every delay
// divided by the bots' --speed: four normal players for 50 games, then two
// hard against two easy for 20. One player's view of the notices gives each
// player's ring wins, wrong rings and games won, printed as a table.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

const char SPEED[] = "100";
const int TABLE_LIMIT_MS = 15 * 60 * 1000;
const int WAIT_MS = 10000;
const std::vector<std::string> CHILD_LOCALE = {"LC_ALL=C.UTF-8"};

struct Seat {
    const char* name;  // CP949
    const char* level;
};

struct Table {
    const char* title;
    Seat seats[4];
    size_t games;
};

const Table TABLES[] = {
    {"four normal players", {{"가온", "normal"}, {"나래", "normal"}, {"다솜", "normal"}, {"라온", "normal"}}, 50},
    {"hard against easy", {{"고수", "hard"}, {"초보", "easy"}, {"달인", "hard"}, {"새싹", "easy"}}, 20},
};

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

struct Tally {
    size_t ringWins = 0;
    size_t wrongRings = 0;
    size_t gamesWon = 0;
};

Tally TallyOf(const std::string& notices, const std::string& name) {
    Tally tally;
    tally.ringWins = Count(notices, "\n알림 : " + name + "님이 이겼습니다. ");
    tally.wrongRings = Count(notices, "합이 5개인 과일이 없습니다. " + name + "님의 패가 늘어납니다\n");
    tally.gamesWon = Count(notices, "\n알림 : " + name + "님이 이 게임에서 승리하였습니다\n");
    return tally;
}

// Plays `table` until its first player has seen the games end; false when
// the time ran out first. `notices` gets that player's output in CP949.
bool Play(const Table& table, std::string& notices) {
    ChildProcess server;
    if (!server.Start({ProgramPath("bell_server")}, CHILD_LOCALE) ||
        !server.WaitForOutput(ToUtf8("알림 : 클라이언트의 접속을 기다리는 중입니다."), WAIT_MS)) {
        return false;
    }
    std::vector<std::unique_ptr<ChildProcess>> bots;
    for (const Seat& seat : table.seats) {
        bots.push_back(std::make_unique<ChildProcess>());
        bots.back()->Start({ProgramPath("bell_bot"), "--speed", SPEED, "--verbose", "--level", seat.level, "--name",
                            ToUtf8(seat.name)},
                           CHILD_LOCALE);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TABLE_LIMIT_MS);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        // Every pipe is kept drained: a full one would stall its program.
        server.Output();
        for (auto& bot : bots) bot->WaitForOutput("\x01", 20);
        notices = "\n" + ToCp949(bots.front()->Output());
        done = Count(notices, "님이 이 게임에서 승리하였습니다\n") >= table.games;
    }
    server.Signal(SIGTERM);
    server.Wait(WAIT_MS);
    for (auto& bot : bots) bot->Wait(WAIT_MS);
    return done;
}

void Print(const Table& table, const std::string& notices) {
    std::printf("\n%s, %zu games (bell_bot --speed %s)\n", table.title, table.games, SPEED);
    std::printf("%-8s %-7s %10s %7s %12s %10s\n", "player", "level", "ring wins", "share", "wrong rings", "games won");
    size_t allWins = 0;
    for (const Seat& seat : table.seats) allWins += TallyOf(notices, seat.name).ringWins;
    for (const Seat& seat : table.seats) {
        Tally tally = TallyOf(notices, seat.name);
        // The name is printed as UTF-8; its padding counts two columns a syllable.
        std::string shown = ToUtf8(seat.name);
        std::printf("%s%*s %-7s %10zu %6.1f%% %12zu %10zu\n", shown.c_str(), 8 - static_cast<int>(std::string(seat.name).size()),
                    "", seat.level, tally.ringWins, allWins ? 100.0 * tally.ringWins / allWins : 0.0, tally.wrongRings,
                    tally.gamesWon);
    }
}

}  // namespace

int main() {
    std::string why;
    if (!EnterTestNetwork(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    int status = 0;
    for (const Table& table : TABLES) {
        std::string notices;
        if (!Play(table, notices)) {
            std::fprintf(stderr, "%s: the games did not end in time\n", table.title);
            status = 1;
        }
        Print(table, notices);
    }
    return status;
}
