// The keyboard's commands: the classic spellings, the ones a Korean keyboard
// gives with its input method off, and the short Latin ones a player guesses
// first. Each is matched against the whole line. The help and the usage are
// written from the same table, so every spelling that works is listed.
#pragma once

#include <string>
#include <vector>

enum class Command { CHAT, TURN, BELL, TABLE, HELP, ALL_HELP, UNKNOWN };

Command CommandOfLine(const char* line);

// What help shows: the classic line alone on the plain console; with
// `everySpelling` (/h) or on the laid-out table every spelling and what the
// score block counts too, and on the laid-out table its keys.
std::vector<std::string> HelpLines(bool everySpelling, bool laidOut);
// What bell_client --help prints.
std::vector<std::string> UsageLines();
