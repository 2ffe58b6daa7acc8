#include "client/commands.h"

#include <cstring>

namespace {

struct Spelling {
    const char* line;
    Command command;
};

// The classic spellings first; the Latin ones match in either case.
const Spelling SPELLINGS[] = {
    {"/턴", Command::TURN},     {"/종", Command::BELL},     {"/카드", Command::TABLE},  {"/?", Command::HELP},
    {"/xjs", Command::TURN},    {"/t", Command::TURN},      {"/turn", Command::TURN},   {"/f", Command::TURN},
    {"/flip", Command::TURN},   {"/whd", Command::BELL},    {"/b", Command::BELL},      {"/bell", Command::BELL},
    {"/r", Command::BELL},      {"/ring", Command::BELL},   {"/zkem", Command::TABLE},  {"/c", Command::TABLE},
    {"/card", Command::TABLE},  {"/cards", Command::TABLE}, {"/h", Command::ALL_HELP}, {"/help", Command::ALL_HELP},
    {"/도움말", Command::ALL_HELP},
};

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

}  // namespace

const char* const HELP_LINE = "도움말 : /턴 - 카드내기, /종 - 종치기, /카드 - 카드보기, /? - 도움말";
const char* const SPELLINGS_LINES[SPELLINGS_LINE_COUNT] = {
    "도움말 : 같은 명령 /턴 = /xjs /t /turn /f /flip,  /종 = /whd /b /bell /r /ring",
    "도움말 : 같은 명령 /카드 = /zkem /c /card /cards,  /h /help = 모두 보기",
};
const char* const KEYS_LINE = "도움말 : 빈 줄에서 Space - 종치기, Enter - 카드내기. PgUp/PgDn - 지난 메시지";

Command CommandOfLine(const char* line) {
    if (line[0] != '/') return Command::CHAT;
    for (const Spelling& spelling : SPELLINGS)
        if (SameSpelling(line, spelling.line)) return spelling.command;
    return Command::UNKNOWN;
}
