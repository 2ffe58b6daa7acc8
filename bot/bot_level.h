// How well a computer player plays: its reaction to a five is drawn afresh
// for every ring from a log-normal spread around its median, as people's
// reaction times are, so who is fastest changes from ring to ring; the
// easier levels flip more slowly, now and then overlook a five, ring late or
// take a near five for a five. The match level follows the people at the
// table instead of keeping one median.
#pragma once

#include <string>

// The median reaction of the normal level.
constexpr int BOT_DEFAULT_REACTION_MS = 900;

struct BotLevel {
    const char* name;
    int medianReactionMilliseconds;
    // Spread of the natural logarithm of the reaction time; 0 reacts in the
    // median every time.
    double reactionSpread;
    // Chance that a ring comes late, by up to `lateMilliseconds` more.
    double lateChance;
    int lateMilliseconds;
    // Chance that a new table with four or six of one fruit is rung on.
    double misreadChance;
    // Chance that a new five is not seen at all.
    double missChance;
    // A flip takes from the shortest time to that and the range more.
    int flipMinMilliseconds;
    int flipRangeMilliseconds;
    // The median is only where it starts: it follows the people's reactions
    // (see ReactionMatch), and the flips stay slower than those.
    bool followsPeople;
};

// The level called `name` (match, easy, normal, hard); nullptr for any other name.
const BotLevel* FindBotLevel(const std::string& name);
const BotLevel& DefaultBotLevel();
