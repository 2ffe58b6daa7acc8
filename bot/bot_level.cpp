#include "bot/bot_level.h"

namespace {

// A person who rings with one key reacts in about 0.8 to 1 s and flips
// every two seconds or so; normal is an even match for one, easy loses to
// one, and hard needs a quick one. Match starts where normal does and
// overlooks a five about as often as a person.
const BotLevel LEVELS[] = {
    {"match", BOT_DEFAULT_REACTION_MS, 0.30, 0.05, 3000, 0.02, 0.20, 1600, 1200, true},
    {"easy", 1500, 0.35, 0.12, 5000, 0.06, 0.25, 2000, 1400, false},
    {"normal", BOT_DEFAULT_REACTION_MS, 0.45, 0.05, 4000, 0.02, 0.25, 1600, 1200, false},
    {"hard", 800, 0.20, 0.0, 0, 0.0, 0.0, 1000, 800, false},
};
const BotLevel& NORMAL = LEVELS[2];

}  // namespace

const BotLevel* FindBotLevel(const std::string& name) {
    for (const BotLevel& level : LEVELS) {
        if (name == level.name) return &level;
    }
    return nullptr;
}

const BotLevel& DefaultBotLevel() { return NORMAL; }
