#include "bot/bot_level.h"

namespace {

const BotLevel LEVELS[] = {
    {"easy", 2100, 0.35, 0.12, 5000, 0.06},
    {"normal", BOT_DEFAULT_REACTION_MS, 0.30, 0.05, 4000, 0.02},
    {"hard", 1000, 0.20, 0.0, 0, 0.0},
};
const BotLevel& NORMAL = LEVELS[1];

}  // namespace

const BotLevel* FindBotLevel(const std::string& name) {
    for (const BotLevel& level : LEVELS) {
        if (name == level.name) return &level;
    }
    return nullptr;
}

const BotLevel& DefaultBotLevel() { return NORMAL; }
