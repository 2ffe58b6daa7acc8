/*
 * Reads the command line word by word into the public fields and stops at the first word it cannot
 * use. Parse handles the plain switches itself and passes the rest to the Take functions, which
 * check a value before storing it. They refuse through one helper that prints the reason and the
 * usage and returns false, and that false travels back to Parse's caller.
 */
#include "launcher/play_options.h"

#include "platform/console/console.h"
#include "platform/net/net.h"

namespace {

const char* const USAGE_LINES[] = {
    "사용법 : bell_play [--computer-players 0..3] [--level easy|normal|hard] [--host] [주소]",
    "  주소 없이        이 컴퓨터에 탁자를 열고 컴퓨터 플레이어(기본 3명)와 함께 앉습니다",
    "  주소             그 IPv4 주소의 탁자에 앉습니다 (포트 4040)",
    "  --host           탁자만 열고 앉지 않습니다; Ctrl-C 로 마칩니다",
    "  --join           들어갈 탁자의 주소를 묻습니다",
    "  --computer-players N  컴퓨터 플레이어의 수",
    "  --level L        컴퓨터 플레이어의 수준 (기본 normal)",
    "  --help           이 안내를 보이고 끝냅니다",
};

bool Refuse(const char* reason, const char* value) {
    Console& console = StandardConsole();
    console.Write(reason);
    console.Write(" - ");
    // A missing value arrives as null and is printed as empty; a long one is cut at 64 bytes.
    console.WritePeer(value ? value : "", 64);
    console.Write("\n");
    PlayOptions::PrintUsage();
    return false;
}

}  // namespace

bool PlayOptions::Parse(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        std::string word = argv[index];
        if (word == "--help" || word == "-h") {
            // Parsing goes on, so a bad word after the help switch still makes the whole line
            // fail.
            helpWanted = true;
        } else if (word == "--host") {
            host = true;
        } else if (word == "--join") {
            join = true;
        } else if (word.rfind("--", 0) == 0) {
            // The next word is taken as the value even when it starts with dashes: in "--level
            // --host" the level would be "--host", which TakeLevel refuses. As the last word, an
            // option gets null.
            const char* value = index + 1 < argc ? argv[++index] : nullptr;
            if (!TakeOption(word, value)) return false;
        } else if (!TakeAddress(argv[index])) {
            return false;
        }
    }
    // Checked after the loop, so the order of the words does not matter.
    if (host && (join || !address.empty())) return Refuse("에러 : 다른 곳의 탁자는 열 수 없습니다. --host 없이 들어가세요", address.c_str());
    return true;
}

void PlayOptions::PrintUsage() {
    for (const char* line : USAGE_LINES) StandardConsole().WriteLine(line);
}

bool PlayOptions::TakeOption(const std::string& option, const char* value) {
    if (option == "--computer-players") return TakeComputerPlayers(value);
    if (option == "--level") return TakeLevel(value);
    return Refuse("에러 : 알 수 없는 옵션입니다", option.c_str());
}

bool PlayOptions::TakeComputerPlayers(const char* value) {
    std::string count = value ? value : "";
    // Exactly one digit below TABLE_SEATS passes: "3" does, while "4", "03" and an empty value do
    // not.
    if (count.size() != 1 || count[0] < '0' || count[0] >= '0' + TABLE_SEATS)
        return Refuse("에러 : 컴퓨터 플레이어는 0에서 3명까지입니다", value);
    computerPlayers = count[0] - '0';
    return true;
}

bool PlayOptions::TakeLevel(const char* value) {
    std::string given = value ? value : "";
    if (given != "easy" && given != "normal" && given != "hard")
        return Refuse("에러 : 수준은 easy, normal, hard 가운데 하나입니다", value);
    level = given;
    return true;
}

bool IsTableAddress(const std::string& text) {
    uint32_t ipv4 = 0;
    return NetParseDottedAddress(text.c_str(), ipv4);
}

bool PlayOptions::TakeAddress(const char* value) {
    // A second address is refused, whereas a repeated option simply replaces the earlier value.
    if (!address.empty() || !IsTableAddress(value))
        return Refuse("에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다", value);
    address = value;
    return true;
}
