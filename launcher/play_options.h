// The command line of bell_play: --computer-players N, --level LEVEL,
// --port N (each also as --option=value), --host, --join, -h or --help and
// the ADDRESS[:PORT] of a table to join.
#pragma once

#include <string>

#include "shared/command_line.h"
#include "shared/table_address.h"
#include "shared/table_rules.h"

constexpr int PLAY_EXIT_USAGE = 2;
// Seated beside the player at a table bell_play starts, unless told otherwise.
constexpr int DEFAULT_COMPUTER_PLAYERS = TABLE_SEATS - 1;

class PlayOptions {
public:
    // False, with the reason and the usage printed, for a command line
    // bell_play cannot run with.
    bool Parse(int argc, char** argv);
    static void PrintUsage();

    // -1 when not given: three at a table started here, none at another one.
    int computerPlayers = -1;
    // The computer players keep pace with the people at the table.
    std::string level = "match";
    // Where to sit: this machine's table on its port unless an address is
    // given (or, with --join, typed).
    TableAddress table;
    bool elsewhere = false;
    bool portGiven = false;
    bool host = false;
    // Join a table elsewhere whose address is asked for (a shortcut's way).
    bool join = false;
    bool helpWanted = false;

private:
    bool Take(const CommandLineItem& item);
    bool TakeOption(int id, const char* value);
    bool TakeComputerPlayers(const char* value);
    bool TakeLevel(const char* value);
    bool TakePort(const char* value);
    bool TakeAddress(const char* value);
};
