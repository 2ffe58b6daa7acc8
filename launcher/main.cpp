// bell_play: one step to a game. Starts a table on this machine (the server
// and its computer players) or joins one at an address, opens bell_client in
// this console, and ends all it started when the client ends, on Ctrl-C or
// when the window closes.
#include <string>

#include "launcher/play_options.h"
#include "launcher/play_session.h"
#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "platform/console/terminal_device.h"
#include "platform/net/net.h"
#include "platform/process/process.h"

namespace {

constexpr int POLL_MILLISECONDS = 100;

// Started from a shortcut, the console would close with the reason for the
// failure still unread: it stays until a key.
int KeepFailureOnScreen(int exitCode) {
    if (exitCode == 0 || Interrupted() || !IsTerminal(STANDARD_INPUT) || !ConsoleClosesWithThisProgram())
        return exitCode;
    StandardConsole().WriteLine("알림 : 아무 키나 누르면 창을 닫습니다.");
    TerminalDevice device(STANDARD_INPUT, STANDARD_OUTPUT);
    device.TakeKeys("");
    std::string keys;
    while (!Interrupted()) {
        TerminalDevice::Wake wake = device.Wait(POLL_MILLISECONDS, keys);
        if (wake == TerminalDevice::Wake::KEYS || wake == TerminalDevice::Wake::ENDED) break;
    }
    return exitCode;
}

int RunPlay(int argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    return KeepFailureOnScreen(RunPlay(argc, argv));
}
