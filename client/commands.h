// The keyboard's commands: the classic spellings, the ones a Korean
// keyboard gives with its input method off, and the short Latin ones a
// player guesses first. Each is matched against the whole line.
#pragma once

enum class Command { CHAT, TURN, BELL, TABLE, HELP, ALL_HELP, UNKNOWN };

Command CommandOfLine(const char* line);

// The classic help line, and the lines that list every spelling.
extern const char* const HELP_LINE;
constexpr int SPELLINGS_LINE_COUNT = 2;
extern const char* const SPELLINGS_LINES[SPELLINGS_LINE_COUNT];
// The keys of the laid-out table.
extern const char* const KEYS_LINE;
