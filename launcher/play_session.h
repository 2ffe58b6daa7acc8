// What bell_play starts and ends: a table on this machine (bell_server with
// the hosting options, its computer players seated by the server itself) or
// computer players for a table elsewhere, and the player's bell_client in
// this console. Everything it started ends with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "launcher/play_options.h"
#include "launcher/table_probe.h"
#include "platform/process/process.h"

class PlaySession {
public:
    explicit PlaySession(const PlayOptions& options);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Until the client ends (or, hosting, until an interruption); the exit code.
    int Run();

private:
    bool FindPrograms();
    // Until an address that can be found is typed; false at the end of input.
    bool AskForAddress();
    // True when a table is there to sit at: ours, started now, or a game
    // server already on the port asked for or at the address. A program
    // there that is not a game server is said so, and false.
    bool OpenTable();
    bool SitDownElsewhere();
    // The next free port for a table of its own when the usual one is
    // `taken`, said in one line.
    bool MoveToAFreePort(TableAnswer taken);
    bool OpenOwnTable();
    bool StartServer(int computerPlayers);
    // At the table of the options, wherever it is.
    void StartComputerPlayers(int count);
    // Prints the open seats and how friends reach them; false when none is open.
    bool AnnounceOpenSeats(int taken);
    // The client's command line for the table of the options.
    std::vector<std::string> ClientArguments() const;
    int Host();
    int Play();
    void StopAll();

    PlayOptions options;
    std::string serverProgram;
    std::string clientProgram;
    std::string botProgram;
    bool ownTable = false;
    int computerPlayers = 0;
    std::unique_ptr<Process> server;
    std::vector<std::unique_ptr<Process>> bots;
    std::unique_ptr<Process> client;
};
