/*
 * Turns the command line into the settings of one play session. Parse hands each item to Take,
 * which passes it on to the method for that option or for an address. Each of these stores its
 * value or refuses it, and the first refusal ends the parsing. Rules that join several options are
 * checked after the last item, so the order in which they were typed does not matter.
 */
#include "launcher/play_options.h"

#include <cstring>
#include <vector>

#include "platform/console/console.h"

namespace {

const char* const USAGE_LINES[] = {
    "사용법 : bell_play [--computer-players 0..3] [--level match|easy|normal|hard]",
    "                  [--port N] [--host] [--join] [주소[:포트]]",
    "  주소 없이        이 컴퓨터에 탁자를 열고 컴퓨터 플레이어(기본 3명)와 함께 앉습니다",
    "  주소[:포트]      그 IPv4 주소나 컴퓨터 이름의 탁자에 앉습니다 (기본 포트 4040)",
    "  --host           탁자만 열고 앉지 않습니다; Ctrl-C 로 마칩니다",
    "  --port N         이 컴퓨터에 여는 탁자의 포트 (기본 4040)",
    "  --join           들어갈 탁자의 주소를 묻습니다",
    "  --computer-players N  컴퓨터 플레이어의 수",
    "  --level L        컴퓨터 플레이어의 수준 (기본 match: 앉은 사람의 빠르기에 맞춥니다)",
    "  --help           이 안내를 보이고 끝냅니다",
};

enum OptionId { COMPUTER_PLAYERS, LEVEL, PORT, HOST, JOIN };

const std::vector<CommandLineOption> OPTIONS = {
    {"computer-players", true, COMPUTER_PLAYERS},
    {"level", true, LEVEL},
    {"port", true, PORT},
    {"host", false, HOST},
    {"join", false, JOIN},
};

// Returns false in every case, so a caller can report the reason, print the usage and fail in one
// return statement.
bool Refuse(const char* reason, const char* value) {
    RefuseArgument(reason, value);
    PlayOptions::PrintUsage();
    return false;
}

}  // namespace

bool PlayOptions::Parse(int argc, char** argv) {
    CommandLine commandLine(argc, argv, OPTIONS);
    for (CommandLineItem item = commandLine.Next(); item.kind != CommandLineKind::END; item = commandLine.Next())
        if (!Take(item)) return false;
    // Stays empty when only --join was given, as there is no address to show with the refusal yet.
    std::string shown = elsewhere ? table.Shown() : "";
    if (host && (join || elsewhere)) return Refuse("다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요", shown.c_str());
    if (portGiven && (join || elsewhere))
        return Refuse("--port 는 이 컴퓨터에 여는 탁자의 포트입니다. 다른 곳의 탁자는 주소:포트 로 주세요", shown.c_str());
    return true;
}

// A missing value is an empty one, refused in the option's own words; a word
// that begins with "--" is an option and any other, "-x" too, an address.
bool PlayOptions::Take(const CommandLineItem& item) {
    // The assignment is also the result: it sets the flag and returns true, so Parse goes on to
    // the next item. The flags in TakeOption work the same way.
    if (item.kind == CommandLineKind::HELP) return helpWanted = true;
    if (item.kind == CommandLineKind::OPTION) return TakeOption(item.id, item.value);
    if (item.kind == CommandLineKind::VALUE_MISSING) return TakeOption(item.id, "");
    if (item.kind == CommandLineKind::WORD || std::strncmp(item.word, "--", 2) != 0) return TakeAddress(item.word);
    return Refuse("알 수 없는 옵션입니다", item.word);
}

void PlayOptions::PrintUsage() {
    for (const char* line : USAGE_LINES) StandardConsole().WriteLine(line);
}

bool PlayOptions::TakeOption(int id, const char* value) {
    if (id == HOST) return host = true;
    if (id == JOIN) return join = true;
    if (id == LEVEL) return TakeLevel(value);
    if (id == PORT) return TakePort(value);
    // Whatever id is left is taken for COMPUTER_PLAYERS, so a new OptionId needs its own test
    // above this line.
    return TakeComputerPlayers(value);
}

bool PlayOptions::TakeComputerPlayers(const char* value) {
    std::string count = value;
    // Exactly one digit below TABLE_SEATS: "2" passes and gives 2, while "02" and the empty text
    // of a missing value fail on their length.
    if (count.size() != 1 || count[0] < '0' || count[0] >= '0' + TABLE_SEATS)
        return Refuse("컴퓨터 플레이어는 0에서 3명까지입니다", value);
    computerPlayers = count[0] - '0';
    return true;
}

bool PlayOptions::TakeLevel(const char* value) {
    std::string given = value;
    if (given != "match" && given != "easy" && given != "normal" && given != "hard")
        return Refuse("수준은 match, easy, normal, hard 가운데 하나입니다", value);
    level = given;
    return true;
}

bool PlayOptions::TakePort(const char* value) {
    int port = SERVER_PORT;
    if (!ReadPort(value, port)) return Refuse(BAD_PORT_WORDS, value);
    // Changes the port of the own table and keeps its host. An address already taken keeps its
    // port, and portGiven then makes Parse refuse the combination.
    if (!elsewhere) table = TableAddress(table.Host(), port);
    portGiven = true;
    return true;
}

bool PlayOptions::TakeAddress(const char* value) {
    if (elsewhere) return Refuse("주소는 하나만 줄 수 있습니다", value);
    // Read returns null on success and otherwise the words for the refusal. `elsewhere` is set
    // only after a success, and from then on a second address is refused.
    const char* why = table.Read(value);
    if (why != nullptr) return Refuse(why, value);
    elsewhere = true;
    return true;
}
