/*
 * Turns the bot's command line into the settings the rest of the bot reads. Parse pulls items one
 * at a time and hands each to Take, which sorts them by kind and passes options and the address on
 * to a method that checks the value and stores it. A value that cannot be accepted goes through
 * Refuse, whose false travels back up and ends the parsing. The reaction is settled last, because
 * it depends on both the level and whether a reaction was given.
 */
#include "bot/bot_options.h"

#include <vector>

#include "platform/console/console.h"

namespace {

const char BOT_DEFAULT_NAME[] = "컴퓨터";
static_assert(BOT_MAX_NAME_BYTES == 239, "the limit the refusal below names");

// TakeOption reads an id it does not test for as SPEED, so a new option needs its own line there.
enum OptionId { NAME, LEVEL, REACTION, SPEED, FAST, VERBOSE };

const std::vector<CommandLineOption> OPTIONS = {
    {"name", true, NAME},   {"level", true, LEVEL}, {"reaction", true, REACTION},
    {"speed", true, SPEED}, {"fast", false, FAST},  {"verbose", false, VERBOSE},
};

bool Refuse(const char* reason, const char* argument) {
    RefuseArgument(reason, argument);
    BotOptions::PrintUsage();
    return false;
}

}  // namespace

BotOptions::BotOptions()
    : name(BOT_DEFAULT_NAME),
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
    CommandLine commandLine(argc, argv, OPTIONS);
    for (CommandLineItem item = commandLine.Next(); item.kind != CommandLineKind::END; item = commandLine.Next())
        if (!Take(item)) return false;
    // Waits for the end so that the order of the options does not matter: hard alone gives 800 ms,
    // while a reaction of 700 given before or after it stays 700.
    if (!reactionGiven) reactionMilliseconds = level->medianReactionMilliseconds;
    return true;
}

bool BotOptions::Take(const CommandLineItem& item) {
    if (item.kind == CommandLineKind::OPTION) return TakeOption(item.id, item.value);
    // The assignment yields true, so parsing goes on after a help request and a bad argument
    // behind it is still refused.
    if (item.kind == CommandLineKind::HELP) return helpWanted = true;
    if (item.kind == CommandLineKind::WORD) return TakeAddress(item.value);
    if (item.kind == CommandLineKind::VALUE_MISSING) return Refuse("옵션에 값이 없습니다", item.word);
    if (item.kind == CommandLineKind::VALUE_UNWANTED) return Refuse("값을 받지 않는 옵션입니다", item.word);
    return Refuse("알 수 없는 옵션입니다", item.word);
}

bool BotOptions::TakeOption(int id, const char* value) {
    if (id == FAST) return fast = true;
    if (id == VERBOSE) return verbose = true;
    if (id == NAME) return TakeName(value);
    if (id == LEVEL) return TakeLevel(value);
    if (id == REACTION) return TakeReaction(value);
    return TakeSpeed(value);
}

bool BotOptions::TakeName(const char* value) {
    if (!ArgumentToCp949(value, name)) return Refuse("이름을 CP949로 나타낼 수 없습니다", nullptr);
    if (name.empty()) return Refuse("이름이 비어 있습니다", nullptr);
    // Counted in CP949 bytes, where a Hangul syllable takes two: 119 of them fit, 120 do not.
    if (name.size() > BOT_MAX_NAME_BYTES) return Refuse("이름이 239바이트보다 깁니다", nullptr);
    return true;
}

bool BotOptions::TakeLevel(const char* value) {
    level = FindBotLevel(value);
    if (level == nullptr) {
        // The pointer must not stay null, since BotPacing dereferences it.
        level = &DefaultBotLevel();
        return Refuse("수준은 match, easy, normal, hard 가운데 하나입니다", value);
    }
    return true;
}

bool BotOptions::TakeReaction(const char* value) {
    if (!ReadWholeNumber(value, 0, BOT_MAX_REACTION_MS, reactionMilliseconds)) {
        return Refuse("반응 시간은 0에서 60000 사이의 밀리초입니다", value);
    }
    // A flag rather than a test of the number, because 0 is a valid reaction that rings without
    // delay.
    reactionGiven = true;
    return true;
}

bool BotOptions::TakeSpeed(const char* value) {
    // At least 1, because BotPacing divides its delays by it.
    if (!ReadWholeNumber(value, 1, BOT_MAX_SPEED, speed)) return Refuse("배속은 1에서 100 사이입니다", value);
    return true;
}

bool BotOptions::TakeAddress(const char* value) {
    if (addressGiven) return Refuse("주소는 하나만 줄 수 있습니다", value);
    const char* why = table.Read(value);
    if (why != nullptr) return Refuse(why, value);
    addressGiven = true;
    return true;
}

void BotOptions::PrintUsage() {
    Console& console = StandardConsole();
    console.WriteLine("사용법 : bell_bot [--name 이름] [--level match|easy|normal|hard]");
    console.WriteLine("                 [--reaction 밀리초] [--speed 배속] [--fast] [--verbose]");
    console.WriteLine("                 [주소[:포트]]");
}

void BotOptions::PrintHelp() {
    PrintUsage();
    Console& console = StandardConsole();
    console.WriteLine("  주소               서버의 IPv4 주소나 컴퓨터 이름 (기본 127.0.0.1)");
    console.WriteLine("  포트               서버의 포트 (기본 4040)");
    // The defaults named here are plain text and must follow BOT_DEFAULT_NAME and DefaultBotLevel.
    console.WriteLine("  --name 이름        참가할 이름 (기본 컴퓨터)");
    console.WriteLine("  --level 수준       match, easy, normal, hard (기본 normal): 반응 시간과 실수");
    console.WriteLine("                     (match 는 앉은 사람의 반응 시간에 맞춥니다)");
    console.WriteLine("  --reaction 밀리초  종을 치기까지의 반응 시간의 중앙값 (기본은 수준에 따라)");
    console.WriteLine("  --speed 배속       모든 기다림을 배속으로 나눕니다 (측정용, 기본 1)");
    console.WriteLine("  --fast             기다림 없이 바로 둡니다");
    console.WriteLine("  --verbose          서버의 알림과 게임마다 카드 수 검사를 보여 줍니다");
    console.WriteLine("  --help             이 도움말");
}
