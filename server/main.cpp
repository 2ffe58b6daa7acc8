#include <string>

#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "server/globals.h"
#include "server/send_flusher.h"
#include "server/server_console.h"
#include "server/server_options.h"
#include "server/table_timer.h"

namespace {

const char* const RULE = "===============================================================================";

void PrintBanner() {
    Console& console = StandardConsole();
    console.Write(RULE);
    console.WriteLine("\n");
    console.WriteLine("                          토파룬 모니터링 서버");
    console.Write("\n");
    console.Write(RULE);
    console.WriteLine("\n");
}

void PrintPort(int port) {
    std::string line = "알림 : 포트 " + std::to_string(port) + " 에서 받습니다.";
    StandardConsole().WriteLine(line.c_str());
}

void PrintPortUnusable(int port) {
    std::string line = "알림 : 포트 " + std::to_string(port) + " 에서 받지 못해 마칩니다. --port 로 다른 포트를 고르세요";
    StandardConsole().WriteLine(line.c_str());
}

void Apply(const ServerOptions& options) {
    GameServer::Guard guard;
    gameServer.chatPerSecond = options.chatPerSecond;
    gameServer.keepSeats = options.keepSeats;
    gameServer.tellSeats = options.tellSeats;
    playerRegistry.LimitWaitingPerAddress(options.waitingPerAddress);
    gameTable.shuffleCollected = options.shuffleCollected;
    turnClock.SetTurnSeconds(options.turnSeconds);
    computerSeats.Configure(options.computerPlayers, *options.level, options.port);
}

}  // namespace

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    ServerOptions options;
    if (!options.Parse(argc, argv)) return 2;
    if (options.help) {
        ServerOptions::PrintUsage();
        return 0;
    }
    Apply(options);
    UseServerConsole();
    // Idle connections must not use up a low default limit, as for any daemon.
    NetRaiseDescriptorLimit();
    TheSendFlusher().Start();
    gameServer.SetServiceType(SERVICE_SERVER);
    // Without the port nobody can reach us: no banner that says we are waiting.
    if (!gameServer.Bind(options.port) || !gameServer.Listen(options.backlog)) {
        if (StandardConsole().OnTerminal()) PrintPortUnusable(options.port);
        return 1;
    }
    PrintBanner();
    StandardConsole().WriteLine("알림 : 게임 서버 초기화가 완료되었습니다.");
    StandardConsole().WriteLine("알림 : 클라이언트의 접속을 기다리는 중입니다.");
    // One of several tables on this host says which it is; the usual one says what it always has.
    if (options.port != SERVER_PORT) PrintPort(options.port);
    StartTableTimer();
    computerSeats.Start();
    for (;;) gameServer.AcceptOne();
}
