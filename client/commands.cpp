#include "client/commands.h"

#include <cstring>

namespace {

struct Spelling {
    const char* line;
    Command command;
};

// The classic spellings first; each command's spellings are listed in this
// order. The Latin ones match in either case.
const Spelling SPELLINGS[] = {
    {"/턴", Command::TURN},     {"/종", Command::BELL},     {"/카드", Command::TABLE},  {"/?", Command::HELP},
    {"/xjs", Command::TURN},    {"/t", Command::TURN},      {"/turn", Command::TURN},   {"/f", Command::TURN},
    {"/flip", Command::TURN},   {"/whd", Command::BELL},    {"/b", Command::BELL},      {"/bell", Command::BELL},
    {"/r", Command::BELL},      {"/ring", Command::BELL},   {"/zkem", Command::TABLE},  {"/c", Command::TABLE},
    {"/card", Command::TABLE},  {"/cards", Command::TABLE}, {"/h", Command::ALL_HELP}, {"/help", Command::ALL_HELP},
    {"/도움말", Command::ALL_HELP},
};

struct Meaning {
    Command command;
    const char* words;
};

// What the classic spellings do, in the order the help names them.
const Meaning MEANINGS[] = {
    {Command::TURN, "카드내기"},
    {Command::BELL, "종치기"},
    {Command::TABLE, "카드보기"},
    {Command::HELP, "도움말"},
};
const char* const ALL_HELP_WORDS = "모두 보기";

const char* const HELP_START = "도움말 : ";
const char* const KEYS_LINE = "도움말 : 빈 줄에서 Space - 종치기, Enter - 카드내기. PgUp/PgDn - 지난 메시지";
const char* const USAGE_START = "  ";
// The score block's counts, which no command shows otherwise.
const char* const SCORE_WORDS = "점수 승 - 맞게 친 종과 이긴 게임, 패 - 잘못 친 종과 탈락";

char AsciiLower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

// Byte for byte, ASCII letters in either case; a two-byte character's
// trail byte may look like a letter, so a line with any such byte must match
// exactly.
bool SameSpelling(const char* line, const char* spelling) {
    for (const char* at = line; *at != '\0'; ++at)
        if (static_cast<unsigned char>(*at) >= 0x80) return std::strcmp(line, spelling) == 0;
    size_t i = 0;
    for (; line[i] != '\0' && spelling[i] != '\0'; ++i)
        if (AsciiLower(line[i]) != spelling[i]) return false;
    return line[i] == spelling[i];
}

// The command's spellings in the table's order, the first `skipped` left out.
std::string SpellingsOf(Command command, int skipped) {
    std::string listed;
    for (const Spelling& spelling : SPELLINGS) {
        if (spelling.command != command || skipped-- > 0) continue;
        if (!listed.empty()) listed += ' ';
        listed += spelling.line;
    }
    return listed;
}

// The command's first spelling in the table.
const char* ClassicSpelling(Command command) {
    for (const Spelling& spelling : SPELLINGS)
        if (spelling.command == command) return spelling.line;
    return "";
}

// "/턴 - 카드내기, /종 - 종치기, ..." with `between` after each spelling.
std::string MeaningsLine(const char* between) {
    std::string line;
    for (const Meaning& meaning : MEANINGS) {
        if (!line.empty()) line += ", ";
        line += ClassicSpelling(meaning.command) + std::string(between) + meaning.words;
    }
    return line;
}

// "/턴 = /xjs /t ...": the classic spelling and the others that do the same.
std::string SameAs(Command command) { return ClassicSpelling(command) + std::string(" = ") + SpellingsOf(command, 1); }

// Every spelling on two lines, each after `start`.
std::vector<std::string> SpellingsLines(const std::string& start) {
    std::string same = start + "같은 명령 ";
    return {same + SameAs(Command::TURN) + ",  " + SameAs(Command::BELL),
            same + SameAs(Command::TABLE) + ",  " + SpellingsOf(Command::ALL_HELP, 0) + " = " + ALL_HELP_WORDS};
}

}  // namespace

Command CommandOfLine(const char* line) {
    if (line[0] != '/') return Command::CHAT;
    for (const Spelling& spelling : SPELLINGS)
        if (SameSpelling(line, spelling.line)) return spelling.command;
    return Command::UNKNOWN;
}

std::vector<std::string> HelpLines(bool everySpelling, bool laidOut) {
    std::vector<std::string> lines = {HELP_START + MeaningsLine(" - ")};
    if (everySpelling || laidOut)
        for (const std::string& line : SpellingsLines(HELP_START)) lines.push_back(line);
    if (everySpelling || laidOut) lines.push_back(HELP_START + std::string(SCORE_WORDS));
    if (laidOut) lines.push_back(KEYS_LINE);
    return lines;
}

std::vector<std::string> UsageLines() {
    std::vector<std::string> lines = {
        "사용법 : bell_client [주소[:포트]]",
        "  주소     게임 서버의 IPv4 주소나 컴퓨터 이름 (기본 127.0.0.1)",
        "  포트     게임 서버의 포트 (기본 4040)",
        std::string("  게임 중  ") + MeaningsLine(" ") + ", Ctrl-D 나가기",
    };
    for (const std::string& line : SpellingsLines(USAGE_START)) lines.push_back(line);
    lines.push_back(USAGE_START + std::string(SCORE_WORDS));
    lines.push_back("  80x24 이상의 터미널에서는 빈 줄에서 Space 종치기, Enter 카드내기, PgUp/PgDn 지난 메시지");
    return lines;
}
