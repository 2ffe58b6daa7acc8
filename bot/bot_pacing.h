// The human side of the computer player's timing: how long it takes to flip a
// card and to react to a five, and the pauses during which a person at the
// console client sees nothing new (the new-game countdown and the bell), so
// that the bot acts on the table only when a person could.
#pragma once

#include <random>

#include "shared/game_message.h"

constexpr int BOT_DEFAULT_REACTION_MS = 1500;
constexpr int BOT_COUNTDOWN_PAUSE_MS = 5000;
constexpr int BOT_BELL_PAUSE_MS = 3500;

class BotPacing {
public:
    // `fast`: no delays and no pauses at all.
    BotPacing(int reactionMilliseconds, bool fast, unsigned seed);

    int FlipDelay();
    // The reaction time, a quarter faster or slower from one five to the next.
    int RingDelay();
    // How long the console client keeps its player from seeing what follows
    // this message.
    int PauseAfter(const GameMessage& message) const;

private:
    int Spread(int base, int range);

    int reactionMilliseconds;
    bool fast;
    std::minstd_rand chance;
};
