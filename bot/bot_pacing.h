// The human side of the computer player: how long it takes to flip a card
// and to react to a five, the mistakes of its level, and the pauses during
// which a person at the console client sees nothing new (the new-game
// countdown and the bell), so that the bot acts on the table only when a
// person could.
#pragma once

#include <chrono>
#include <random>

#include "bot/bot_options.h"
#include "shared/game_message.h"

class BotPacing {
public:
    using Clock = std::chrono::steady_clock;

    // Options' `fast`: no delays, no pauses and no mistakes at all.
    BotPacing(const BotOptions& options, unsigned seed);

    // The match level's reaction centred on the people's (at speed 1); its
    // flips stay slower than that, so that the people have time to ring.
    void Follow(int centreMilliseconds);
    // While only computer players hold cards: no pause for a person's eyes
    // from `now` on, and every delay a small part of its usual length, so
    // that the game is over soon and still played as the levels play it.
    // False when nothing changed.
    bool Hurry(bool hurried, Clock::time_point now);
    int FlipDelay();
    // A fresh draw for every five: the level's spread around the reaction,
    // now and then late.
    int RingDelay();
    // The wait before telling a table of four that nobody deals that it may.
    int NudgeDelay();
    // True when this new table, which shows a near five, is taken for a five.
    bool Misreads();
    // True when this new five goes unseen.
    bool Misses();
    // How long the console client keeps its player from seeing what follows
    // this message.
    int PauseAfter(const GameMessage& message) const;
    // Until when the bot keeps still, with `message` arrived at `now`. A bell
    // or countdown that comes while one of its kind plays, or within as long
    // again after it, joins it instead of starting anew: however many arrive,
    // the pauses take at most half of the time.
    Clock::time_point QuietUntil(const GameMessage& message, Clock::time_point now);

private:
    // One kind of pause: when its latest sequence began.
    struct Sequence {
        bool begun = false;
        Clock::time_point start;
    };

    int DrawnReaction();
    int Spread(int base, int range);
    bool Chance(double probability);
    int Scaled(int milliseconds) const;
    Sequence* SequenceOf(const GameMessage& message);

    const BotLevel& level;
    int reactionMilliseconds;
    int flipMinMilliseconds;
    int speed;
    bool fast;
    bool hurried;
    std::minstd_rand chance;
    Sequence bells;
    Sequence countdowns;
    Clock::time_point quietEnd;
};
