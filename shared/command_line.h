// One way to read a command line for every program: long options spelled
// `--name value` or `--name=value`, `-h` and `--help`, and plain words, read
// from left to right in the order given. getopt_long splits the words; the
// names are matched whole, so a shortened or unknown option is refused rather
// than guessed.
#pragma once

#include <getopt.h>

#include <cstddef>
#include <vector>

// One long option a program takes, and the number the program knows it by.
struct CommandLineOption {
    const char* name;  // without the leading "--"
    bool takesValue;
    int id;
};

enum class CommandLineKind {
    OPTION,          // one of the program's options, with its value if it takes one
    HELP,            // -h or --help
    WORD,            // a word that is not an option: an address, say
    UNKNOWN,         // an option the program does not know ("--", "-" and "-hh" too)
    VALUE_MISSING,   // an option that takes a value, last on the line
    VALUE_UNWANTED,  // "--name=value" for an option that takes none, or one unknown
    END,
};

struct CommandLineItem {
    CommandLineKind kind;
    int id;              // the number of an OPTION, or of the option a VALUE_MISSING lacks one for
    const char* value;   // an OPTION's value (nullptr for one that takes none), a WORD itself
    const char* word;    // the word of the command line the item begins at
};

// Reads one command line. getopt_long keeps its place in globals, so only one
// CommandLine reads at a time; each starts from the first word again.
class CommandLine {
public:
    CommandLine(int argc, char** argv, const std::vector<CommandLineOption>& options);

    // The next item; END after the last word and after anything refused.
    CommandLineItem Next();

private:
    const CommandLineOption* Find(const char* name) const;
    const CommandLineOption* Find(const char* name, size_t length) const;
    CommandLineKind RefusalBeforeReading(const char* word) const;
    CommandLineItem Item(CommandLineKind kind, int id, const char* value, const char* word);

    int argc;
    char** argv;
    std::vector<CommandLineOption> options;
    std::vector<option> longOptions;
    bool ended = false;
};

// A whole decimal number from `lowest` to `highest`, as strtol reads one, and
// nothing after it.
bool ReadWholeNumber(const char* text, long lowest, long highest, int& number);

// "에러 : REASON - ARGUMENT" on the console, the argument shown as typed;
// without " - ARGUMENT" when there is none to show.
void RefuseArgument(const char* reason, const char* argument);
