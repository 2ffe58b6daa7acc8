#include "platform/console.h"
#include "server/globals.h"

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

}  // namespace

int main() {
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
