// The human side of the computer player: how long it takes to flip a card
// and to react to a five, the mistakes of its level, and the pauses during
// which a person at the console client sees nothing new (the new-game
// countdown and the bell), so that the bot acts on the table only when a
// person could.
#pragma once

#include <random>

#include "bot/bot_options.h"
#include "shared/game_message.h"

constexpr int BOT_COUNTDOWN_PAUSE_MS = 5000;
constexpr int BOT_BELL_PAUSE_MS = 3500;

class BotPacing {
public:
    // Options' `fast`: no delays, no pauses and no mistakes at all.
    BotPacing(const BotOptions& options, unsigned seed);

    int FlipDelay();
    // A fresh draw for every five: the level's spread around the reaction,
    // now and then late.
    int RingDelay();
    // The wait before telling a table of four that nobody deals that it may.
    int NudgeDelay();
    // True when this new table, which shows a near five, is taken for a five.
    bool Misreads();
    // How long the console client keeps its player from seeing what follows
    // this message.
    int PauseAfter(const GameMessage& message) const;

private:
    int Spread(int base, int range);
    bool Chance(double probability);
    int Scaled(int milliseconds) const;

    const BotLevel& level;
    int reactionMilliseconds;
    int speed;
    bool fast;
    std::minstd_rand chance;
};
