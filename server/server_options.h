// The command line of bell_server: --port N, --chat-rate N, --turn-seconds N,
// --computer-players N, --level L (each also as --option=value),
// --backlog N, --waiting-per-address N, --keep-seats, --tell-seats,
// --shuffle-collected, -h or --help.
#pragma once

#include "bot/bot_level.h"
#include "server/flood_allowance.h"
#include "server/player_registry.h"
#include "shared/game_message.h"

class ServerOptions {
public:
    // False, with the usage printed, for an option it does not know, a value
    // missing or out of range, or any word that is no option.
    bool Parse(int argc, char** argv);
    static void PrintUsage();

    // Connections the system holds for the server before it accepts them:
    // the bare server's few, or the hosting paths' HOSTING_BACKLOG.
    static constexpr int BARE_BACKLOG = 4;
    // A crowd arriving at once (a class, a party, every computer player and
    // person of a hosted table) is held instead of waiting for its SYN to be
    // retried; Linux caps it at net.core.somaxconn, 4096 by default.
    static constexpr int HOSTING_BACKLOG = 4096;
    // Waiting places the people of one address may hold: the bare server's
    // whole waiting list, or the hosting paths' two. Two lets a household or
    // a room behind one router bring a second person, and leaves the other
    // half of the list to everybody else: no address can fill it.
    static constexpr int HOSTING_WAITING_PER_ADDRESS = 2;

    int port = SERVER_PORT;
    int backlog = BARE_BACKLOG;
    int waitingPerAddress = WAITING_SEATS;
    double chatPerSecond = FloodAllowance::DEFAULT_PER_SECOND;
    int turnSeconds = 0;
    bool keepSeats = false;
    bool tellSeats = false;
    int computerPlayers = 0;
    const BotLevel* level = &DefaultBotLevel();
    bool shuffleCollected = false;
    bool help = false;

private:
    bool TakeOption(int id, const char* value);
};
