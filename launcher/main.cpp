// bell_play: one step to a game. Starts a table on this machine (the server
// and its computer players) or joins one at an address, opens bell_client in
// this console, and ends all it started when the client ends, on Ctrl-C or
// when the window closes.
#include "launcher/play_options.h"
#include "launcher/play_session.h"
#include "platform/console/program_arguments.h"
#include "platform/net/net.h"
#include "platform/process/process.h"

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    PlayOptions options;
    if (!options.Parse(argc, argv)) return PLAY_EXIT_USAGE;
    if (options.helpWanted) {
        PlayOptions::PrintUsage();
        return 0;
    }
    if (NetStartup() != 0) return 1;
    CatchInterruptions();
    int exitCode = PlaySession(options).Run();
    NetCleanup();
    return exitCode;
}
