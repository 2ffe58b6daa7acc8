// The command line of bell_play: --computer-players N, --level LEVEL (each
// also as --option=value), --host, --join, -h or --help and the dotted
// address of a table to join.
#pragma once

#include <string>

#include "shared/command_line.h"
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
    std::string address;  // empty: a table on this machine
    bool host = false;
    // Join a table elsewhere whose address is asked for (a shortcut's way).
    bool join = false;
    bool helpWanted = false;

private:
    bool Take(const CommandLineItem& item);
    bool TakeOption(int id, const char* value);
    bool TakeComputerPlayers(const char* value);
    bool TakeLevel(const char* value);
    bool TakeAddress(const char* value);
};

// True for a dotted IPv4 address such as 192.168.0.10.
bool IsTableAddress(const std::string& text);
