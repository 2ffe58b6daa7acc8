// The rules of the table that the server, the console client, the computer
// player and bell_play all keep to: how many sit at it, what the bell wants,
// how long the console client keeps its player from seeing the table after a
// bell or before a deal, and the names the computer players sit down under.
#pragma once

#include <array>
#include <cstdint>

#include "shared/game_message.h"

// A table seats four, the four a snapshot shows.
constexpr int32_t TABLE_SEATS = SNAPSHOT_SLOTS;

// The bell is right when the top cards of one fruit add up to exactly this.
constexpr int32_t BELL_FRUIT_TOTAL = 5;

// The top cards' fruits added up, by fruit number (FRUIT_YELLOW to FRUIT_GREEN).
using FruitTotals = std::array<int32_t, FRUIT_GREEN + 1>;
// A fruit number outside the four counts for nothing, as an empty pile does.
void AddTopCard(FruitTotals& totals, int32_t fruit, int32_t count);
// True when one fruit adds up to exactly `total`.
bool AddsUpTo(const FruitTotals& totals, int32_t total);
// True when a ring on these tops is right.
bool AddsUpToFive(const FruitTotals& totals);

// The console client's bell: a stroke every half second, then a pause after
// the line that says who rang.
constexpr int BELL_STROKES = 5;
constexpr int BELL_STROKE_PAUSE_MS = 500;
constexpr int BELL_AFTER_PAUSE_MS = 1000;
// Its countdown before a deal: a line a second, from five down.
constexpr int COUNTDOWN_FROM = 5;
constexpr int COUNTDOWN_STEP_PAUSE_MS = 1000;
// What the two take as a whole: a person cannot act on a table they have not
// seen, so the server's turn clock and the computer player wait them out.
constexpr int BELL_PAUSE_MS = BELL_STROKES * BELL_STROKE_PAUSE_MS + BELL_AFTER_PAUSE_MS;
constexpr int COUNTDOWN_PAUSE_MS = COUNTDOWN_FROM * COUNTDOWN_STEP_PAUSE_MS;

// The names computer players take, the first free one first.
inline constexpr const char* COMPUTER_PLAYER_NAMES[] = {"가온", "나래", "다솜", "라온", "마루", "보람", "새롬", "아라"};
// Every seat beside one person's may go to a computer player.
static_assert(std::size(COMPUTER_PLAYER_NAMES) >= TABLE_SEATS - 1);
