#include "shared/command_line.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/console.h"

namespace {

// getopt_long's answers beside the options' own codes, which start above them.
constexpr int WORD_CODE = 1;  // what a leading '-' in the option string asks for
constexpr int HELP_CODE = 'h';
constexpr int FIRST_OPTION_CODE = 0x100;
// '-': words come back in order, nothing is moved; ':': no words of its own
// on the console, and a missing value answered apart.
const char* const SHORT_OPTIONS = "-:h";

bool StartsWith(const char* text, const char* start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

}  // namespace

CommandLine::CommandLine(int argc, char** argv, const std::vector<CommandLineOption>& options)
    : argc(argc), argv(argv), options(options) {
    for (size_t index = 0; index < options.size(); ++index) {
        int hasArgument = options[index].takesValue ? required_argument : no_argument;
        longOptions.push_back({options[index].name, hasArgument, nullptr, FIRST_OPTION_CODE + static_cast<int>(index)});
    }
    longOptions.push_back({"help", no_argument, nullptr, HELP_CODE});
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // Zero, not one: both glibc and MinGW-w64 then forget a line read before.
    optind = 0;
    opterr = 0;
}

const CommandLineOption* CommandLine::Find(const char* name) const { return Find(name, std::strlen(name)); }

const CommandLineOption* CommandLine::Find(const char* name, size_t length) const {
    for (const CommandLineOption& option : options)
        if (std::strlen(option.name) == length && std::strncmp(option.name, name, length) == 0) return &option;
    return nullptr;
}

// What getopt_long would take and this reader does not: a shortened name,
// "--" as the end of the options, clusters of short ones, "-" as a word; and
// a value for an option that takes none, which getopt_long words differently
// on each system.
CommandLineKind CommandLine::RefusalBeforeReading(const char* word) const {
    if (word[0] != '-') return CommandLineKind::OPTION;
    const char* equals = std::strchr(word, '=');
    bool isLong = StartsWith(word, "--");
    if (equals != nullptr) {
        const CommandLineOption* option = isLong ? Find(word + 2, equals - word - 2) : nullptr;
        return option != nullptr && option->takesValue ? CommandLineKind::OPTION : CommandLineKind::VALUE_UNWANTED;
    }
    if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) return CommandLineKind::OPTION;
    if (isLong && Find(word + 2) != nullptr) return CommandLineKind::OPTION;
    return CommandLineKind::UNKNOWN;
}

CommandLineItem CommandLine::Item(CommandLineKind kind, int id, const char* value, const char* word) {
    if (kind != CommandLineKind::OPTION && kind != CommandLineKind::HELP && kind != CommandLineKind::WORD) ended = true;
    return CommandLineItem{kind, id, value, word};
}

CommandLineItem CommandLine::Next() {
    // The word getopt_long reads next: the first one while optind is still zero.
    int at = optind == 0 ? 1 : optind;
    if (ended || at >= argc) return Item(CommandLineKind::END, 0, nullptr, nullptr);
    const char* word = argv[at];
    CommandLineKind refusal = RefusalBeforeReading(word);
    if (refusal != CommandLineKind::OPTION) return Item(refusal, 0, nullptr, word);
    int code = getopt_long(argc, argv, SHORT_OPTIONS, longOptions.data(), nullptr);
    if (code == WORD_CODE) return Item(CommandLineKind::WORD, 0, optarg, word);
    if (code == HELP_CODE) return Item(CommandLineKind::HELP, 0, nullptr, word);
    if (code >= FIRST_OPTION_CODE) {
        const CommandLineOption& option = options[code - FIRST_OPTION_CODE];
        return Item(CommandLineKind::OPTION, option.id, option.takesValue ? optarg : nullptr, word);
    }
    // Every name was known before reading, so what is left is a value the line ends without.
    if (code == ':' || code == '?') return Item(CommandLineKind::VALUE_MISSING, Find(word + 2)->id, nullptr, word);
    return Item(CommandLineKind::END, 0, nullptr, nullptr);
}

bool ReadWholeNumber(const char* text, long lowest, long highest, int& number) {
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < lowest || parsed > highest) return false;
    number = static_cast<int>(parsed);
    return true;
}

void RefuseArgument(const char* reason, const char* argument) {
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
}
