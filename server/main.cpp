#include <cstdlib>
#include <string>

#include "bot/bot_level.h"

#include "platform/console/console.h"
#include "platform/console/program_arguments.h"
#include "server/globals.h"
#include "server/send_flusher.h"
#include "server/server_console.h"
#include "server/table_timer.h"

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
    console.WriteLine("사용법 : bell_server [--chat-rate N] [--turn-seconds N] [--keep-seats]");
    console.WriteLine("                    [--computer-players N] [--level easy|normal|hard] [--shuffle-collected]");
    console.WriteLine("  포트 4040에서 네 명의 플레이어를 받아 게임을 진행합니다.");
    console.WriteLine("  --chat-rate N         한 플레이어가 1초에 보낼 수 있는 채팅과 종의 수 (기본 1000)");
    console.WriteLine("  --turn-seconds N      차례가 N초 지나면 서버가 대신 카드를 뒤집습니다 (기본 0, 시간 제한 없음)");
    console.WriteLine("  --keep-seats          게임 중에 나간 플레이어의 자리를 게임이 끝날 때까지 남겨 두고,");
    console.WriteLine("                        같은 이름과 같은 주소로 돌아오면 그 자리에 다시 앉힙니다");
    console.WriteLine("  --computer-players N  컴퓨터 플레이어 N명(0-3)을 앉히고 탁자를 네 명으로 유지합니다 (기본 0)");
    console.WriteLine("  --level L             컴퓨터 플레이어의 수준: easy, normal, hard (기본 normal)");
    console.WriteLine("  --shuffle-collected   종을 친 플레이어가 가져가는 카드를 섞어서 패 밑에 넣습니다");
    console.WriteLine("  --help                이 안내를 보이고 끝냅니다");
}

// Everything the command line sets.
struct ServerOptions {
    double chatPerSecond = FloodAllowance::DEFAULT_PER_SECOND;
    int turnSeconds = 0;
    bool keepSeats = false;
    int computerPlayers = 0;
    const BotLevel* level = &DefaultBotLevel();
    bool shuffleCollected = false;
    bool help = false;
};

constexpr long MAX_TURN_SECONDS = 3600;
constexpr long MAX_COMPUTER_PLAYERS = TABLE_SEATS - 1;

bool ParseRate(const char* text, double& rate) {
    char* end = nullptr;
    rate = std::strtod(text, &end);
    return end != text && *end == '\0' && rate > 0;
}

bool ParseWhole(const char* text, long highest, int& number) {
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > highest) return false;
    number = static_cast<int>(parsed);
    return true;
}

// One option with its value, if it takes one; false for anything unknown or
// out of range.
bool TakeOption(const std::string& option, const char* value, ServerOptions& options) {
    if (option == "--help") return options.help = true;
    if (option == "--keep-seats") return options.keepSeats = true;
    if (option == "--shuffle-collected") return options.shuffleCollected = true;
    if (value == nullptr) return false;
    if (option == "--chat-rate") return ParseRate(value, options.chatPerSecond);
    if (option == "--turn-seconds") return ParseWhole(value, MAX_TURN_SECONDS, options.turnSeconds);
    if (option == "--computer-players") return ParseWhole(value, MAX_COMPUTER_PLAYERS, options.computerPlayers);
    if (option == "--level") return (options.level = FindBotLevel(value)) != nullptr;
    return false;
}

bool TakesValue(const std::string& option) {
    return option == "--chat-rate" || option == "--turn-seconds" || option == "--computer-players" ||
           option == "--level";
}

// The options; false, with the usage printed, for anything else.
bool ParseOptions(int argc, char** argv, ServerOptions& options) {
    for (int index = 1; index < argc; ++index) {
        std::string option = argv[index];
        const char* value = nullptr;
        if (TakesValue(option)) value = index + 1 < argc ? argv[++index] : nullptr;
        if (!TakeOption(option, value, options)) {
            PrintUsage();
            return false;
        }
    }
    return true;
}

void Apply(const ServerOptions& options) {
    GameServer::Guard guard;
    gameServer.chatPerSecond = options.chatPerSecond;
    gameServer.keepSeats = options.keepSeats;
    gameTable.shuffleCollected = options.shuffleCollected;
    turnClock.SetTurnSeconds(options.turnSeconds);
    computerSeats.Configure(options.computerPlayers, *options.level);
}


}  // namespace

int main(int argc, char** argv) {
    ProgramArguments(argc, argv);
    ServerOptions options;
    if (!ParseOptions(argc, argv, options)) return 2;
    if (options.help) {
        PrintUsage();
        return 0;
    }
    Apply(options);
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
    StartTableTimer();
    computerSeats.Start();
    for (;;) gameServer.AcceptOne();
}
