#include "launcher/play_session.h"

#include "launcher/table_probe.h"

#include "platform/console/console.h"
#include "platform/console/terminal_device.h"
#include "platform/net/machine_addresses.h"
#include "platform/net/net.h"
#include "server/server_options.h"
#include "shared/command_line.h"
#include "shared/game_message.h"
#include "shared/table_rules.h"
#include "text/column_wrap.h"

namespace {

// Long enough for a server under wine, which takes a while to start.
constexpr int SERVER_START_MILLISECONDS = 30000;
constexpr int POLL_MILLISECONDS = 100;
constexpr int PAUSE_MILLISECONDS = 60000;

// The hosting paths' table: a turn clock that keeps an idle player from
// stopping the others, seats that outlast a dropped connection, a newcomer
// told at once who sits at the table, and collected piles shuffled so that a
// game does not repeat itself, a backlog that holds a crowd joining at once,
// and a waiting list that no one address can fill.
const std::vector<std::string> HOSTING_OPTIONS = {"--keep-seats", "--tell-seats", "--turn-seconds", "10",
                                                  "--shuffle-collected", "--backlog",
                                                  std::to_string(ServerOptions::HOSTING_BACKLOG),
                                                  "--waiting-per-address",
                                                  std::to_string(ServerOptions::HOSTING_WAITING_PER_ADDRESS)};

void Say(const std::string& text) { StandardConsole().WriteLine(text.c_str()); }

// The ports a table of its own may take when no port was asked for: the
// usual one and the next nine.
constexpr int OWN_TABLE_PORTS = 10;

TableAnswer AskHere(int port) {
    SocketAddress address{};
    TableAddress(TableAddress().Host(), port).Find(address);
    return AskTable(address);
}

// Three lines: what is there, what it did, what to do.
void SayNotAGameServer(const std::string& where, TableAnswer answer, const char* remedy) {
    Say("에러 : " + where + " 의 프로그램은 게임 서버가 아닙니다.");
    Say(answer == TableAnswer::SILENT
            ? "알림 : 그 프로그램은 " + std::to_string(PROBE_SECONDS) + "초 동안 아무 답도 하지 않았습니다."
            : std::string("알림 : 그 프로그램은 게임 서버가 보내지 않는 바이트를 보냈습니다."));
    Say(std::string("알림 : ") + remedy);
}

const char* const OTHER_PORT_REMEDY = "그 프로그램을 마치거나 --port 로 다른 포트를 주세요.";

// The client's screen covers at once what was said before it: on a
// terminal the player goes on with a key, or after a minute.
void PauseBeforeTheTable() {
    if (!IsTerminal(STANDARD_INPUT)) return;
    Say("알림 : Enter 키를 누르면 자리에 앉습니다 (1분 뒤에는 저절로 앉습니다).");
    TerminalDevice device(STANDARD_INPUT, STANDARD_OUTPUT);
    std::string keys;
    for (int waited = 0; waited < PAUSE_MILLISECONDS && !Interrupted(); waited += POLL_MILLISECONDS) {
        TerminalDevice::Wake wake = device.Wait(POLL_MILLISECONDS, keys);
        if (wake == TerminalDevice::Wake::KEYS || wake == TerminalDevice::Wake::ENDED) return;
    }
}

}  // namespace

PlaySession::PlaySession(const PlayOptions& options) : options(options) {}

PlaySession::~PlaySession() { StopAll(); }

int PlaySession::Run() {
    if (!FindPrograms()) return 1;
    if (options.join && !options.elsewhere && !AskForAddress()) return 0;
    if (!OpenTable()) return 1;
    return options.host ? Host() : Play();
}

bool PlaySession::FindPrograms() {
    for (auto [name, path] : {std::pair{"bell_server", &serverProgram}, std::pair{"bell_client", &clientProgram},
                              std::pair{"bell_bot", &botProgram}}) {
        *path = FindProgram(name);
        if (path->empty()) {
            Say(std::string("에러 : ") + name + " 을(를) 찾지 못했습니다. bell_play 와 같은 폴더나 PATH 에 두세요.");
            return false;
        }
    }
    return true;
}

// The typed words are the console's, not a command line's: a refusal says
// only why, an empty line too.
bool PlaySession::AskForAddress() {
    char typed[64];
    SocketAddress found{};
    for (;;) {
        StandardConsole().Write("친구의 탁자 주소를 입력하세요 (예 : 192.168.0.10, 192.168.0.10:4041) : ");
        StandardConsole().Flush();
        if (!StandardConsole().ReadLine(typed, sizeof(typed)) || Interrupted()) return false;
        TableAddress table;
        const char* why = table.Read(typed);
        if (why == nullptr) why = table.Find(found);
        if (why == nullptr) {
            options.table = table;
            options.elsewhere = true;
            return true;
        }
        RefuseArgument(why, nullptr);
    }
}

bool PlaySession::OpenTable() {
    if (options.elsewhere) return SitDownElsewhere();
    int port = options.table.Port();
    TableAnswer answer = AskHere(port);
    if (answer == TableAnswer::NOBODY) return OpenOwnTable();
    std::string where = "포트 " + std::to_string(port);
    if (options.host) {
        if (IsOtherProgram(answer)) {
            SayNotAGameServer(where, answer, OTHER_PORT_REMEDY);
        } else {
            Say("에러 : " + where + " 에는 이미 탁자가 열려 있습니다.");
            Say("알림 : 그 탁자를 마치거나 --port 로 다른 포트를 주세요.");
        }
        return false;
    }
    // Asked for no port, the person asked for a table of their own: the
    // people at the one already there are not their company.
    if (!options.portGiven) return MoveToAFreePort(answer) && OpenOwnTable();
    if (IsOtherProgram(answer)) {
        SayNotAGameServer(where, answer, OTHER_PORT_REMEDY);
        return false;
    }
    Say("알림 : " + where + " 의 서버를 그대로 씁니다.");
    StartComputerPlayers(options.computerPlayers);
    return true;
}

bool PlaySession::SitDownElsewhere() {
    const TableAddress& table = options.table;
    SocketAddress found{};
    const char* why = table.Find(found);
    if (why != nullptr) {
        RefuseArgument(why, table.Host().c_str());
        return false;
    }
    // Nobody there, or turned away: the client says why in its own words.
    TableAnswer answer = AskTable(found);
    if (IsOtherProgram(answer)) {
        SayNotAGameServer(table.Shown(), answer, "주소와 포트를 확인하세요.");
        return false;
    }
    Say("알림 : " + table.Shown() + " 의 탁자에 앉습니다.");
    StartComputerPlayers(options.computerPlayers);
    return true;
}

bool PlaySession::MoveToAFreePort(TableAnswer taken) {
    int first = options.table.Port();
    for (int port = first + 1; port < first + OWN_TABLE_PORTS; ++port) {
        if (AskHere(port) != TableAnswer::NOBODY) continue;
        options.table = TableAddress(options.table.Host(), port);
        std::string from = "알림 : 포트 " + std::to_string(first);
        std::string to = " 포트 " + std::to_string(port) + " 에";
        Say(IsOtherProgram(taken) ? from + " 은(는) 다른 프로그램이 쓰고 있어" + to + " 탁자를 엽니다."
                                  : from + " 에는 이미 탁자가 있어" + to + " 새 탁자를 엽니다.");
        return true;
    }
    Say("에러 : 포트 " + std::to_string(first) + " 부터 " + std::to_string(first + OWN_TABLE_PORTS - 1) +
        " 까지 모두 쓰이고 있습니다.");
    Say("알림 : 쓰지 않는 탁자를 마치고 다시 하세요.");
    return false;
}

bool PlaySession::OpenOwnTable() {
    computerPlayers = options.computerPlayers < 0 ? DEFAULT_COMPUTER_PLAYERS : options.computerPlayers;
    if (!StartServer(computerPlayers)) return false;
    ownTable = true;
    if (computerPlayers > 0)
        Say("알림 : 컴퓨터 플레이어 " + std::to_string(computerPlayers) + "명이 앉습니다 (수준 " + options.level + ").");
    return true;
}

bool PlaySession::StartServer(int seated) {
    std::vector<std::string> arguments = HOSTING_OPTIONS;
    arguments.insert(arguments.end(), {"--port", std::to_string(options.table.Port())});
    if (seated > 0) arguments.insert(arguments.end(), {"--computer-players", std::to_string(seated), "--level", options.level});
    server = Process::Start(serverProgram, arguments, ChildConsole::DETACHED);
    for (int waited = 0; server && waited < SERVER_START_MILLISECONDS && !Interrupted(); waited += POLL_MILLISECONDS) {
        if (AskHere(options.table.Port()) == TableAnswer::GAME_SERVER) return true;
        if (server->Wait(POLL_MILLISECONDS)) break;
    }
    Say(server && server->Wait(0)
            ? "에러 : 서버를 시작하지 못했습니다 (종료 코드 " + std::to_string(server->ExitCode()) + ")."
            : std::string("에러 : 서버를 시작하지 못했습니다."));
    return false;
}

// A table elsewhere keeps its own seats: these are ours, started as
// separate programs and ended with us.
void PlaySession::StartComputerPlayers(int count) {
    if (count <= 0) return;
    std::string names;
    for (int index = 0; index < count; ++index) {
        std::vector<std::string> arguments = {"--name", COMPUTER_PLAYER_NAMES[index], "--level", options.level,
                                              options.table.Shown()};
        std::unique_ptr<Process> bot = Process::Start(botProgram, arguments, ChildConsole::DETACHED);
        if (!bot) continue;
        bots.push_back(std::move(bot));
        names += std::string(" ") + COMPUTER_PLAYER_NAMES[index];
    }
    Say("알림 : 컴퓨터 플레이어" + names + " 님이 앉습니다 (수준 " + options.level + ").");
}

bool PlaySession::AnnounceOpenSeats(int taken) {
    int open = TABLE_SEATS - taken;
    if (open <= 0) return false;
    Say("알림 : 빈자리가 " + std::to_string(open) + "개 있습니다. 친구는 이렇게 들어옵니다 :");
    std::vector<std::string> addresses = MachineAddresses();
    for (const std::string& address : addresses)
        Say("         bell_client " + TableAddress(address, options.table.Port()).Shown());
    if (addresses.empty()) Say("         (이 컴퓨터에는 다른 컴퓨터에서 닿을 IPv4 주소가 없습니다)");
    std::string here = clientProgram;
    for (const std::string& word : ClientArguments()) here += " " + word;
    Say("         같은 컴퓨터에서는 " + here);
    return true;
}

// The client's own table, 127.0.0.1 on port 4040, goes without a word.
std::vector<std::string> PlaySession::ClientArguments() const {
    if (options.table.Shown() == TableAddress().Shown()) return {};
    return {options.table.Shown()};
}

int PlaySession::Host() {
    if (ownTable) AnnounceOpenSeats(computerPlayers);
    Say("알림 : 탁자를 열었습니다 (포트 " + std::to_string(options.table.Port()) + "). Ctrl-C 로 마칩니다.");
    while (!Interrupted()) {
        if (server && server->Wait(POLL_MILLISECONDS)) {
            Say("에러 : 서버가 끝났습니다 (종료 코드 " + std::to_string(server->ExitCode()) + ").");
            return 1;
        }
        PauseUnlessInterrupted(POLL_MILLISECONDS);
    }
    return 0;
}

int PlaySession::Play() {
    int columns = 0;
    bool narrow = StandardConsole().NarrowWindow(columns);
    if (narrow)
        Say("알림 : 터미널 폭이 " + std::to_string(columns) + "칸입니다. 게임 화면은 " +
            std::to_string(ColumnWrap::COLUMNS) + "칸을 씁니다. 터미널을 넓혀 주세요.");
    // Only a table started here has seats we know of.
    if ((ownTable && AnnounceOpenSeats(computerPlayers + 1)) || narrow) PauseBeforeTheTable();
    if (Interrupted()) return 0;
    Say("알림 : 이름을 입력하고 네 명이 모이면 게임이 시작됩니다.");
    client = Process::Start(clientProgram, ClientArguments(), ChildConsole::SHARED);
    if (!client) {
        Say("에러 : " + clientProgram + " 을(를) 시작하지 못했습니다.");
        return 1;
    }
    // Ctrl-C reaches the client too; it is how a player leaves, not a failure.
    if (!client->Wait(-1) || Interrupted()) return 0;
    return client->ExitCode();
}

// The player's program first, then the computer players, then the table.
void PlaySession::StopAll() {
    client.reset();
    bots.clear();
    server.reset();
}
