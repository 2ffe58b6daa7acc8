// The help and the usage list every spelling the keyboard takes, each row
// within 80 columns.
#include "client/commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Spelled {
    const char* line;
    Command command;
};

// Every spelling a player may type, as the README and the manual page list them.
const Spelled EVERY_SPELLING[] = {
    {"/턴", Command::TURN},      {"/t", Command::TURN},       {"/turn", Command::TURN},
    {"/f", Command::TURN},       {"/flip", Command::TURN},    {"/xjs", Command::TURN},
    {"/종", Command::BELL},      {"/b", Command::BELL},       {"/bell", Command::BELL},
    {"/r", Command::BELL},       {"/ring", Command::BELL},    {"/whd", Command::BELL},
    {"/카드", Command::TABLE},   {"/c", Command::TABLE},      {"/card", Command::TABLE},
    {"/cards", Command::TABLE},  {"/zkem", Command::TABLE},   {"/?", Command::HELP},
    {"/h", Command::ALL_HELP},   {"/help", Command::ALL_HELP}, {"/도움말", Command::ALL_HELP},
};

// The words of the lines that begin with '/', as a player would copy them.
std::vector<std::string> ListedSpellings(const std::vector<std::string>& lines) {
    std::vector<std::string> listed;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            while (!word.empty() && word.back() == ',') word.pop_back();
            if (word.size() > 1 && word[0] == '/') listed.push_back(word);
        }
    }
    return listed;
}

bool Lists(const std::vector<std::string>& listed, const std::string& spelling) {
    for (const std::string& word : listed)
        if (word == spelling) return true;
    return false;
}

struct Listing {
    const char* name;
    std::vector<std::string> lines;
};

// Every text that lists the commands in full.
std::vector<Listing> FullListings() {
    return {
        {"usage", UsageLines()},
        {"help, every spelling", HelpLines(true, false)},
        {"help on the laid-out table", HelpLines(false, true)},
    };
}

TEST(Commands, TheUsageAndTheFullHelpListEverySpellingThatWorksAndNoOther) {
    for (const Listing& listing : FullListings()) {
        std::vector<std::string> listed = ListedSpellings(listing.lines);
        for (const Spelled& spelled : EVERY_SPELLING) {
            EXPECT_EQ(CommandOfLine(spelled.line), spelled.command) << spelled.line;
            EXPECT_TRUE(Lists(listed, spelled.line)) << listing.name << " lacks " << spelled.line;
        }
        for (const std::string& word : listed)
            EXPECT_NE(CommandOfLine(word.c_str()), Command::UNKNOWN) << listing.name << " lists " << word;
    }
}

// CP949 takes one byte for a column and two for a Hangul syllable's two.
TEST(Commands, EveryHelpRowFitsEightyColumns) {
    for (bool everySpelling : {false, true})
        for (bool laidOut : {false, true})
            for (const std::string& line : HelpLines(everySpelling, laidOut)) EXPECT_LE(line.size(), 80u) << line;
}

bool SaysWhatTheScoreCounts(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (line.find("승 - 맞게 친 종과 이긴 게임, 패 - 잘못 친 종과 탈락") != std::string::npos) return true;
    return false;
}

TEST(Commands, TheUsageAndTheFullHelpSayWhatTheScoreCounts) {
    for (const Listing& listing : FullListings()) EXPECT_TRUE(SaysWhatTheScoreCounts(listing.lines)) << listing.name;
}

TEST(Commands, ThePlainConsolesHelpIsTheClassicLineAlone) {
    EXPECT_EQ(HelpLines(false, false),
              std::vector<std::string>{"도움말 : /턴 - 카드내기, /종 - 종치기, /카드 - 카드보기, /? - 도움말"});
}

}  // namespace
