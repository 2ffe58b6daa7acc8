/*
 * Turns the words of a command line into the fields of ServerOptions. Parse draws items one at a
 * time from CommandLine, which matches them against OPTIONS and hands back an OptionId, and
 * TakeOption then sets a flag or stores a checked value. The first item refused ends the parse
 * with the usage on the console; fields set by options before it keep their new values.
 */
#include "server/server_options.h"

#include <cstdlib>
#include <vector>

#include "platform/console/console.h"
#include "shared/command_line.h"
#include "shared/table_address.h"
#include "shared/table_rules.h"

namespace {

constexpr long MAX_TURN_SECONDS = 3600;
// One below the table's seats, so the option cannot ask for a table of computer players alone.
constexpr long MAX_COMPUTER_PLAYERS = TABLE_SEATS - 1;
constexpr long MAX_BACKLOG = 65535;

enum OptionId {
    PORT,
    CHAT_RATE,
    TURN_SECONDS,
    KEEP_SEATS,
    TELL_SEATS,
    COMPUTER_PLAYERS,
    LEVEL,
    SHUFFLE_COLLECTED,
    BACKLOG,
    WAITING_PER_ADDRESS
};

// The id in each row reaches TakeOption through CommandLineItem, so the order of rows is free. A
// new row needs its own branch there, or it would be taken for a level.
const std::vector<CommandLineOption> OPTIONS = {
    {"port", true, PORT},
    {"chat-rate", true, CHAT_RATE},
    {"turn-seconds", true, TURN_SECONDS},
    {"keep-seats", false, KEEP_SEATS},
    {"tell-seats", false, TELL_SEATS},
    {"computer-players", true, COMPUTER_PLAYERS},
    {"level", true, LEVEL},
    {"shuffle-collected", false, SHUFFLE_COLLECTED},
    {"backlog", true, BACKLOG},
    {"waiting-per-address", true, WAITING_PER_ADDRESS},
};

// Accepts "0.5" but refuses an empty text, "5x", "0" and "nan", which fails the comparison. `rate`
// is overwritten even when the answer is false.
bool ReadRate(const char* text, double& rate) {
    char* end = nullptr;
    rate = std::strtod(text, &end);
    return end != text && *end == '\0' && rate > 0;
}

}  // namespace

bool ServerOptions::Parse(int argc, char** argv) {
    CommandLine commandLine(argc, argv, OPTIONS);
    for (CommandLineItem item = commandLine.Next(); item.kind != CommandLineKind::END; item = commandLine.Next()) {
        if (item.kind == CommandLineKind::HELP) {
            // Only the flag is set and reading goes on, so an unknown option after --help still
            // makes Parse return false. Showing the usage is left to the caller.
            help = true;
        } else if (item.kind != CommandLineKind::OPTION || !TakeOption(item.id, item.value)) {
            PrintUsage();
            return false;
        }
    }
    return true;
}

bool ServerOptions::TakeOption(int id, const char* value) {
    if (id == KEEP_SEATS) return keepSeats = true;
    if (id == TELL_SEATS) return tellSeats = true;
    if (id == SHUFFLE_COLLECTED) return shuffleCollected = true;
    if (id == PORT) return ReadPort(value, port);
    if (id == CHAT_RATE) return ReadRate(value, chatPerSecond);
    // ReadWholeNumber writes the field only when the value is in range, so a refused number leaves
    // the default standing.
    if (id == TURN_SECONDS) return ReadWholeNumber(value, 0, MAX_TURN_SECONDS, turnSeconds);
    if (id == COMPUTER_PLAYERS) return ReadWholeNumber(value, 0, MAX_COMPUTER_PLAYERS, computerPlayers);
    if (id == BACKLOG) return ReadWholeNumber(value, 1, MAX_BACKLOG, backlog);
    if (id == WAITING_PER_ADDRESS) return ReadWholeNumber(value, 1, WAITING_SEATS, waitingPerAddress);
    // What is left is LEVEL. An unknown name makes `level` nullptr, replacing the default, so it
    // must not be used after a false result.
    return (level = FindBotLevel(value)) != nullptr;
}

void ServerOptions::PrintUsage() {
    Console& console = StandardConsole();
    console.WriteLine("사용법 : bell_server [--port N] [--chat-rate N] [--turn-seconds N]");
    console.WriteLine("                    [--keep-seats] [--tell-seats] [--computer-players N]");
    console.WriteLine("                    [--level match|easy|normal|hard] [--shuffle-collected]");
    console.WriteLine("                    [--backlog N] [--waiting-per-address N]");
    console.WriteLine("  포트 4040(또는 --port 로 준 포트)에서 네 명의 플레이어를 받아 게임을 진행합니다.");
    console.WriteLine("  --port N              받을 TCP 포트 (1-65535, 기본 4040)");
    console.WriteLine("  --chat-rate N         한 플레이어가 1초에 보낼 수 있는 채팅과 종의 수 (기본 1000)");
    console.WriteLine("  --turn-seconds N      차례가 N초 지나면 서버가 대신 카드를 뒤집습니다 (기본 0, 시간 제한 없음)");
    console.WriteLine(
        "  --keep-seats          게임 중에 나간 플레이어의 자리를 게임이 끝날 때까지 남겨 두고, 같은 이름과 같은 주소로 "
        "돌아오면 그 자리에 다시 앉힙니다");
    console.WriteLine("  --tell-seats          들어온 플레이어에게 탁자에 앉은 사람들을 바로 알립니다");
    console.WriteLine("  --computer-players N  컴퓨터 플레이어 N명(0-3)을 앉히고 탁자를 네 명으로 유지합니다 (기본 0)");
    console.WriteLine("  --level L             컴퓨터 플레이어의 수준: match(앉은 사람에 맞춤), easy, normal, hard (기본 normal)");
    console.WriteLine("  --shuffle-collected   종을 친 플레이어가 가져가는 카드를 섞어서 패 밑에 넣습니다");
    console.WriteLine("  --backlog N           받기 전에 시스템이 붙잡아 둘 접속의 수 (1-65535, 기본 4)");
    console.WriteLine("  --waiting-per-address N");
    console.WriteLine("                        한 주소에서 자리를 기다릴 수 있는 사람의 수 (1-4, 기본 4)");
    console.WriteLine("  --help                이 안내를 보이고 끝냅니다");
}
