#include "shared/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/argument_vector.h"
#include "tests/support/captured_console.h"

namespace {

enum { NAME = 7, FAST = 8 };
const std::vector<CommandLineOption> OPTIONS = {{"name", true, NAME}, {"fast", false, FAST}};

// One item as the cases below spell it: its kind, then what it carries.
std::string Shown(const CommandLineItem& item) {
    switch (item.kind) {
        case CommandLineKind::OPTION:
            return (item.id == NAME ? "name=" : "fast") + std::string(item.value ? item.value : "");
        case CommandLineKind::HELP:
            return "help";
        case CommandLineKind::WORD:
            return "word " + std::string(item.value);
        case CommandLineKind::UNKNOWN:
            return "unknown " + std::string(item.word);
        case CommandLineKind::VALUE_MISSING:
            return "missing " + std::string(item.word) + (item.id == NAME ? " (name)" : "");
        case CommandLineKind::VALUE_UNWANTED:
            return "unwanted " + std::string(item.word);
        default:
            return "end";
    }
}

// Every item of one command line, END included, as the cases spell them.
std::vector<std::string> Read(const std::vector<std::string>& words) {
    ArgumentVector argv("program", words);
    CommandLine commandLine(argv.Count(), argv.Values(), OPTIONS);
    std::vector<std::string> items;
    for (CommandLineItem item = commandLine.Next(); items.size() < 10; item = commandLine.Next()) {
        items.push_back(Shown(item));
        if (item.kind == CommandLineKind::END) break;
    }
    return items;
}

struct LineCase {
    std::vector<std::string> words;
    std::vector<std::string> items;
};

const LineCase LINE_CASES[] = {
    {{}, {"end"}},
    // Both spellings of a value, words in their place among the options.
    {{"--name", "a", "1.2.3.4", "--name=b", "--fast"}, {"name=a", "word 1.2.3.4", "name=b", "fast", "end"}},
    {{"--name=", "--name", ""}, {"name=", "name=", "end"}},
    {{"--name=a=b"}, {"name=a=b", "end"}},
    // A value is the next word whatever it looks like.
    {{"--name", "--fast", "--name", "-h"}, {"name=--fast", "name=-h", "end"}},
    {{"-h", "--help", "x"}, {"help", "help", "word x", "end"}},
    {{"", "x"}, {"word ", "word x", "end"}},
    // Whole names only, nothing getopt_long would guess or end early at; reading stops at the first.
    {{"--nam", "x"}, {"unknown --nam", "end"}},
    {{"--fast", "--Fast"}, {"fast", "unknown --Fast", "end"}},
    {{"--", "--fast"}, {"unknown --", "end"}},
    {{"-"}, {"unknown -", "end"}},
    {{"-hh"}, {"unknown -hh", "end"}},
    {{"-f"}, {"unknown -f", "end"}},
    {{"-5"}, {"unknown -5", "end"}},
    {{"x", "--help-me"}, {"word x", "unknown --help-me", "end"}},
    // A value where none is taken, an unknown option's included.
    {{"--fast=yes", "--name", "a"}, {"unwanted --fast=yes", "end"}},
    {{"--help=1"}, {"unwanted --help=1", "end"}},
    {{"--bogus=1"}, {"unwanted --bogus=1", "end"}},
    {{"-h=1"}, {"unwanted -h=1", "end"}},
    {{"--fast", "--name"}, {"fast", "missing --name (name)", "end"}},
};

TEST(CommandLine, ReadsEachLineInOrderAndStopsAtTheFirstWordItRefuses) {
    for (const LineCase& test : LINE_CASES) EXPECT_EQ(Read(test.words), test.items) << ArgumentVector("", test.words).Shown();
}

// getopt_long keeps its place between calls; a second line, or the same one
// again, is read from its first word.
TEST(CommandLine, ReadsALineAgainFromItsStart) {
    std::vector<std::string> items = {"name=a", "fast", "end"};
    EXPECT_EQ(Read({"--name", "a", "--fast"}), items);
    EXPECT_EQ(Read({"--name", "a", "--fast"}), items);
    EXPECT_EQ(Read({"--fast"}), (std::vector<std::string>{"fast", "end"}));
    EXPECT_EQ(Read({"-h", "--name"}), (std::vector<std::string>{"help", "missing --name (name)", "end"}));
}

struct NumberCase {
    const char* text;
    bool read;
    int number;
};

TEST(CommandLine, ReadsAWholeNumberInItsRangeAndNothingElse) {
    const NumberCase cases[] = {
        {"0", true, 0},    {"10", true, 10},   {"+7", true, 7},      {"11", false, 0},      {"-1", false, 0},
        {"", false, 0},    {"x", false, 0},    {"5s", false, 0},     {"1.5", false, 0},     {"5 ", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const NumberCase& test : cases) {
        int number = -100;
        EXPECT_EQ(ReadWholeNumber(test.text, 0, 10, number), test.read) << test.text;
        EXPECT_EQ(number, test.read ? test.number : -100) << test.text;
    }
}

TEST(CommandLine, RefusesAnArgumentInWordsWithTheArgumentAsTyped) {
    CapturedConsole console;
    RefuseArgument("수준은 easy, normal, hard 가운데 하나입니다", "expert");
    RefuseArgument("이름이 비어 있습니다", nullptr);
    RefuseArgument("컴퓨터 플레이어는 0에서 3명까지입니다", "");
    EXPECT_EQ(console.TakeOutput(),
              "에러 : 수준은 easy, normal, hard 가운데 하나입니다 - expert\n"
              "에러 : 이름이 비어 있습니다\n"
              "에러 : 컴퓨터 플레이어는 0에서 3명까지입니다 - \n");
}

}  // namespace
