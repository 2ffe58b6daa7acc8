// The command line of bell_bot: --name NAME, --level LEVEL, --reaction MS,
// --speed N (each also as --option=value), --fast, --verbose, -h or --help,
// and the server's ADDRESS[:PORT].
#pragma once

#include <string>

#include "bot/bot_level.h"
#include "shared/command_line.h"
#include "shared/game_message.h"
#include "shared/game_notices.h"
#include "shared/table_address.h"

constexpr int BOT_EXIT_USAGE = 2;
constexpr int BOT_MAX_REACTION_MS = 60000;
constexpr int BOT_MAX_SPEED = 100;
// The server names the player whose turn it is in a notice of at most 255
// bytes; a longer name would be cut off there and the bot would never learn
// that its turn has come.
constexpr size_t BOT_MAX_NAME_BYTES = NOTICE_LIMIT - (sizeof(TURN_NOTICE_END) - 1);

class BotOptions {
public:
    BotOptions();

    // False, with the reason and the usage line printed, for a command line
    // the bot cannot run with.
    bool Parse(int argc, char** argv);
    static void PrintUsage();
    static void PrintHelp();

    TableAddress table;
    std::string name;  // CP949
    const BotLevel* level;
    // The median reaction: the level's unless given.
    int reactionMilliseconds;
    // Every delay and pause divided by this, for measuring the levels.
    int speed;
    bool fast;
    bool verbose;
    // Nothing on the console at all: a player the server seats itself.
    bool quiet;
    bool helpWanted;

private:
    bool Take(const CommandLineItem& item);
    bool TakeOption(int id, const char* value);
    bool TakeName(const char* value);
    bool TakeLevel(const char* value);
    bool TakeReaction(const char* value);
    bool TakeSpeed(const char* value);
    bool TakeAddress(const char* value);
    bool addressGiven;
    bool reactionGiven;
};
