// bell_client [address]: connects to the game server (dotted IPv4, default
// 127.0.0.1), joins under the typed name and turns keyboard lines into chat
// and game commands while the receiver thread shows the server's messages.
#include "client/banner.h"
#include "client/game_client.h"
#include "platform/console.h"

namespace {

const char* const DEFAULT_SERVER_ADDRESS = "127.0.0.1";

}  // namespace

int main(int argc, char** argv) {
    gameClient.SetServiceType(SERVICE_CLIENT);
    const char* serverAddress = argc >= 2 ? argv[1] : DEFAULT_SERVER_ADDRESS;
    SocketHandle socket = gameClient.Connect(serverAddress, SERVER_PORT);
    if (socket == -1) {
        StandardConsole().WriteLine("에러 : 서버에 접속하지 못했습니다.");
        return 1;
    }
    PrintBanner();
    StandardConsole().WriteLine("알림 : 토파룬 서버에 접속하였습니다.");
    // Without its receiver the client would show nothing of the game.
    if (!gameClient.StartReceiver(socket)) return 1;
    gameClient.EnterName(socket);
    for (;;) gameClient.ReadCommand(socket);
}
