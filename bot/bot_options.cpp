/*
 * Turns the command line into the settings the bot runs with. Parse walks the arguments once,
 * splits off each option's value and hands it to TakeOption, which passes it to the Take method
 * that checks and stores it. The first bad argument ends the walk through Refuse, so what was
 * stored before it stays set. The level's own reaction time is filled in only after the walk.
 */
#include "bot/bot_options.h"

#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"

namespace {

const char BOT_DEFAULT_NAME[] = "컴퓨터";
static_assert(BOT_MAX_NAME_BYTES == 239, "the limit the refusal below names");

// Returns false in every case, so that a caller can print the reason and fail in one statement. A
// null `argument` leaves out the part after the dash.
bool Refuse(const char* reason, const char* argument) {
    Console& console = StandardConsole();
    console.Write("에러 : ");
    console.Write(reason);
    if (argument != nullptr) {
        std::string shown;
        ArgumentToCp949(argument, shown);
        console.Write(" - ");
        console.WritePeer(shown.c_str(), shown.size());
    }
    console.Write("\n");
    console.Flush();
    BotOptions::PrintUsage();
    return false;
}

bool TakesValue(const std::string& option) {
    return option == "--name" || option == "--level" || option == "--reaction" || option == "--speed";
}

// A whole decimal number from `lowest` to `highest`.
bool ParseNumber(const char* value, long lowest, long highest, int& number) {
    // The test for an empty value is needed because strtol then stops at the terminator and yields
    // 0, which "--reaction=" would pass as a number. "12x" is refused as `end` stops at the x. A
    // number too big for long comes back as the largest long, above `highest`. `number` changes
    // only on success.
    char* end = nullptr;
    long parsed = std::strtol(value, &end, 10);
    if (*value == '\0' || *end != '\0' || parsed < lowest || parsed > highest) return false;
    number = static_cast<int>(parsed);
    return true;
}

}  // namespace

// Parse has no option that sets `quiet`; it stays as the code building the options leaves it.
BotOptions::BotOptions()
    : address("127.0.0.1"),
      name(BOT_DEFAULT_NAME),
      level(&DefaultBotLevel()),
      reactionMilliseconds(BOT_DEFAULT_REACTION_MS),
      speed(1),
      fast(false),
      verbose(false),
      quiet(false),
      helpWanted(false),
      addressGiven(false),
      reactionGiven(false) {}

bool BotOptions::Parse(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument.empty() || argument[0] != '-') {
            if (!TakeAddress(argv[index])) return false;
            continue;
        }
        // Both spellings are taken: in "--speed=5" the sign is at 7, so the option is the first 7
        // characters and the value starts at 8. Without a sign, find gives npos and substr keeps
        // the whole argument.
        size_t equals = argument.find('=');
        std::string option = argument.substr(0, equals);
        const char* value = nullptr;
        if (equals != std::string::npos) {
            if (!TakesValue(option)) return Refuse("값을 받지 않는 옵션입니다", argv[index]);
            value = argv[index] + equals + 1;
        } else if (TakesValue(option)) {
            if (index + 1 >= argc) return Refuse("옵션에 값이 없습니다", argv[index]);
            // The next argument is the value whatever it looks like: "--name --fast" names the bot
            // "--fast" and does not set `fast`.
            value = argv[++index];
        }
        if (!TakeOption(option, value)) return false;
    }
    // Waiting until here lets --level and --reaction come in either order, a given reaction
    // winning over the level's.
    if (!reactionGiven) reactionMilliseconds = level->medianReactionMilliseconds;
    return true;
}

bool BotOptions::TakeOption(const std::string& option, const char* value) {
    if (option == "--name") return TakeName(value);
    if (option == "--level") return TakeLevel(value);
    if (option == "--reaction") return TakeReaction(value);
    if (option == "--speed") return TakeSpeed(value);
    if (option == "--fast") {
        fast = true;
    } else if (option == "--verbose") {
        verbose = true;
    } else if (option == "--help" || option == "-h") {
        helpWanted = true;
    } else {
        return Refuse("알 수 없는 옵션입니다", option.c_str());
    }
    return true;
}

bool BotOptions::TakeName(const char* value) {
    if (!ArgumentToCp949(value, name)) return Refuse("이름을 CP949로 나타낼 수 없습니다", nullptr);
    if (name.empty()) return Refuse("이름이 비어 있습니다", nullptr);
    // The limit counts bytes after the conversion. A Hangul syllable takes two in CP949, so 119 of
    // them (238 bytes) fit and 120 do not.
    if (name.size() > BOT_MAX_NAME_BYTES) return Refuse("이름이 239바이트보다 깁니다", nullptr);
    return true;
}

bool BotOptions::TakeLevel(const char* value) {
    level = FindBotLevel(value);
    if (level == nullptr) {
        // Puts the pointer back on a real level, since BotPacing dereferences it without a check.
        level = &DefaultBotLevel();
        return Refuse("수준은 easy, normal, hard 가운데 하나입니다", value);
    }
    return true;
}

bool BotOptions::TakeReaction(const char* value) {
    if (!ParseNumber(value, 0, BOT_MAX_REACTION_MS, reactionMilliseconds)) {
        return Refuse("반응 시간은 0에서 60000 사이의 밀리초입니다", value);
    }
    reactionGiven = true;
    return true;
}

bool BotOptions::TakeSpeed(const char* value) {
    // The lower limit of 1 matters: BotPacing divides its delays by this number.
    if (!ParseNumber(value, 1, BOT_MAX_SPEED, speed)) return Refuse("배속은 1에서 100 사이입니다", value);
    return true;
}

bool BotOptions::TakeAddress(const char* value) {
    if (addressGiven) return Refuse("주소는 하나만 줄 수 있습니다", value);
    // The parsed number serves only as a check; the text itself is kept, and BotPlayer connects
    // with it.
    uint32_t ipv4 = 0;
    if (!NetParseDottedAddress(value, ipv4)) return Refuse("주소는 127.0.0.1 같은 IPv4 주소입니다", value);
    address = value;
    addressGiven = true;
    return true;
}

void BotOptions::PrintUsage() {
    StandardConsole().WriteLine(
        "사용법 : bell_bot [--name 이름] [--level easy|normal|hard] [--reaction 밀리초] [--speed 배속] [--fast] [--verbose] "
        "[주소]");
}

void BotOptions::PrintHelp() {
    PrintUsage();
    Console& console = StandardConsole();
    console.WriteLine("  주소               서버의 IPv4 주소 (기본 127.0.0.1, 포트 4040)");
    console.WriteLine("  --name 이름        참가할 이름 (기본 컴퓨터)");
    console.WriteLine("  --level 수준       easy, normal, hard (기본 normal): 반응 시간과 실수");
    console.WriteLine("  --reaction 밀리초  종을 치기까지의 반응 시간의 중앙값 (기본은 수준에 따라)");
    console.WriteLine("  --speed 배속       모든 기다림을 배속으로 나눕니다 (측정용, 기본 1)");
    console.WriteLine("  --fast             기다림 없이 바로 둡니다");
    console.WriteLine("  --verbose          서버의 알림과 게임마다 카드 수 검사를 보여 줍니다");
    console.WriteLine("  --help             이 도움말");
}
