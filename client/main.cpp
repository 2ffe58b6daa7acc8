// bell_client [address]: connects to the game server (dotted IPv4, default
// 127.0.0.1), joins under the typed name and turns keyboard lines into chat
// and game commands while the receiver thread reads the server's messages
// and the shower thread shows them; main waits for the first of their ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/banner.h"
#include "client/client_ending.h"
#include "client/command_reader.h"
#include "client/ending_words.h"
#include "client/fixed_table.h"
#include "client/receiver.h"
#include "client/server_link.h"
#include "client/table_state.h"
#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "platform/net/net.h"
#include "platform/thread/thread.h"
#include "shared/socket_endpoint.h"

namespace {

const char* const DEFAULT_SERVER_ADDRESS = "127.0.0.1";

const char* const USAGE_LINES[] = {
    "사용법 : bell_client [주소]",
    "  주소     게임 서버의 IPv4 주소 (기본 127.0.0.1, 포트 4040)",
    "  게임 중  /턴 카드내기, /종 종치기, /카드 카드보기, /? 도움말, Ctrl-D 나가기",
    "  같은 명령 /t /turn, /b /bell /ring, /c /cards, /h /help, 한글 자판 그대로 /xjs /whd /zkem",
    "  80x24 이상의 터미널에서는 빈 줄에서 Space 종치기, Enter 카드내기, PgUp/PgDn 지난 메시지",
};
const char* const NOT_AN_ADDRESS_LINE = "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다";
const char* const NO_RECEIVER_LINE = "에러 : 수신 스레드를 시작하지 못했습니다.";
const char* const NO_KEYBOARD_LINE = "에러 : 입력 스레드를 시작하지 못했습니다.";
const char* const NO_SERVER_WORDS = "알림 : 서버가 응답하지 않습니다. 주소를 확인하거나 서버를 먼저 켜 주세요";

bool AsksForHelp(int argc, char** argv) {
    return argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

bool IsDottedAddress(const char* text) {
    uint32_t ipv4 = 0;
    return NetParseDottedAddress(text, ipv4);
}

void RedrawTable() { tableState.ShowLastState(); }

// Ends the client with `exitCode` once the console output is out. The other
// threads may still be in the middle of a read, so no destructor runs while
// they work: the system closes the connection.
[[noreturn]] void EndClient(int exitCode) {
    StandardConsole().Close();
    std::_Exit(exitCode);
}

// The keyboard has a thread of its own, so that main can wait for whichever
// end comes first: the input's, or the connection's.
bool StartCommandReader(CommandReader& reader) {
    return StartDetachedThread([&reader] { clientEnding.Tell(reader.Run()); });
}

}  // namespace

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    if (AsksForHelp(argc, argv)) {
        for (const char* line : USAGE_LINES) StandardConsole().WriteLine(line);
        return 0;
    }
    SocketEndpoint endpoint;
    endpoint.SetServiceType(SERVICE_CLIENT);
    const char* serverAddress = argc >= 2 ? argv[1] : DEFAULT_SERVER_ADDRESS;
    SocketHandle socket = INVALID_SOCKET_HANDLE;
    bool isAddress = IsDottedAddress(serverAddress);
    if (isAddress)
        socket = endpoint.Connect(serverAddress, SERVER_PORT);
    else
        StandardConsole().WriteLine(NOT_AN_ADDRESS_LINE);
    if (socket == INVALID_SOCKET_HANDLE) {
        StandardConsole().WriteLine("에러 : 서버에 접속하지 못했습니다.");
        if (isAddress && StandardConsole().OnTerminal()) StandardConsole().WriteLine(NO_SERVER_WORDS);
        return 1;
    }
    if (StandardConsole().LayOutScreen(FIXED_TABLE_ROWS, FIXED_TABLE_COLUMNS, FIXED_TABLE_FEWEST_MESSAGE_ROWS,
                                       RedrawTable))
        tableState.ShowLastState();
    PrintBanner();
    StandardConsole().WriteLine("알림 : 토파룬 서버에 접속하였습니다.");
    // Without its receiver the client would show nothing of the game.
    if (!StartDetachedThread(ReceiverThread, socket)) {
        StandardConsole().WriteLine(NO_RECEIVER_LINE);
        EndClient(1);
    }
    ServerLink link(socket);
    CommandReader reader(link, tableState);
    if (!StartCommandReader(reader)) {
        StandardConsole().WriteLine(NO_KEYBOARD_LINE);
        EndClient(1);
    }
    ClientEnd end = clientEnding.Wait();
    EndClient(ShowEndingWords(end, tableState.Seated(), tableState.TurnedAwayWhy()));
}
