// bell_bot: a computer player that joins a bell_server like any console
// client and plays by the same rules, game after game.
#include "bot/bot_options.h"
#include "bot/bot_player.h"
#include "platform/console/program_arguments.h"

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    BotOptions options;
    if (!options.Parse(argc, argv)) return BOT_EXIT_USAGE;
    if (options.helpWanted) {
        BotOptions::PrintHelp();
        return 0;
    }
    BotPlayer player(options);
    if (!player.Join()) return 1;
    return player.Play() ? 0 : 1;
}
