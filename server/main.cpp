#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "server/globals.h"
#include "server/send_flusher.h"
#include "server/server_console.h"

namespace {

constexpr int LISTEN_BACKLOG = 4;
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

void PrintUsage() {
    Console& console = StandardConsole();
    console.WriteLine("사용법 : bell_server [--chat-rate N]");
    console.WriteLine("  포트 4040에서 네 명의 플레이어를 받아 게임을 진행합니다.");
    console.WriteLine("  --chat-rate N  한 플레이어가 1초에 보낼 수 있는 채팅과 종의 수 (기본 1000)");
    console.WriteLine("  --help         이 안내를 보이고 끝냅니다");
}

// The options; false, with the usage printed, for anything else.
bool ParseOptions(int argc, char** argv, bool& help) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--help") == 0) {
            help = true;
            continue;
        }
        char* end = nullptr;
        double rate = index + 1 < argc ? std::strtod(argv[index + 1], &end) : 0;
        if (std::strcmp(argv[index], "--chat-rate") != 0 || end == argv[index + 1] || *end != '\0' || !(rate > 0)) {
            PrintUsage();
            return false;
        }
        gameServer.chatPerSecond = rate;
        ++index;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    bool help = false;
    if (!ParseOptions(argc, argv, help)) return 2;
    if (help) {
        PrintUsage();
        return 0;
    }
    UseServerConsole();
    // Idle connections must not use up a low default limit, as for any daemon.
    NetRaiseDescriptorLimit();
    TheSendFlusher().Start();
    gameServer.SetServiceType(SERVICE_SERVER);
    bool bound = gameServer.Bind(SERVER_PORT);
    bool listening = gameServer.Listen(LISTEN_BACKLOG);
    PrintBanner();
    StandardConsole().WriteLine("알림 : 게임 서버 초기화가 완료되었습니다.");
    StandardConsole().WriteLine("알림 : 클라이언트의 접속을 기다리는 중입니다.");
    // Without the port nobody can reach us; accepting would only fail for ever.
    if (!bound || !listening) return 1;
    for (;;) gameServer.AcceptOne();
}
