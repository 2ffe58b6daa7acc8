#include "bot/bot_pacing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int BOT_FLIP_MIN_MS = 900;
constexpr int BOT_FLIP_RANGE_MS = 700;
constexpr int BOT_NUDGE_MIN_MS = 500;
constexpr int BOT_NUDGE_RANGE_MS = 1500;
// Nobody reacts faster than this, whatever the draw.
constexpr int BOT_FASTEST_REACTION_MS = 250;
}  // namespace

BotPacing::BotPacing(const BotOptions& options, unsigned seed)
    : level(*options.level),
      reactionMilliseconds(options.reactionMilliseconds),
      speed(options.speed),
      fast(options.fast),
      chance(seed) {}

int BotPacing::FlipDelay() { return fast ? 0 : Scaled(Spread(BOT_FLIP_MIN_MS, BOT_FLIP_RANGE_MS)); }

int BotPacing::RingDelay() {
    if (fast) return 0;
    if (reactionMilliseconds == 0) return 0;
    std::lognormal_distribution<double> reaction(std::log(reactionMilliseconds), level.reactionSpread);
    double drawn = std::clamp(reaction(chance), double(std::min(BOT_FASTEST_REACTION_MS, reactionMilliseconds)),
                              double(BOT_MAX_REACTION_MS));
    int delay = static_cast<int>(drawn);
    if (Chance(level.lateChance)) delay += Spread(level.lateMilliseconds / 2, level.lateMilliseconds / 2);
    return Scaled(delay);
}

int BotPacing::NudgeDelay() { return fast ? 0 : Scaled(Spread(BOT_NUDGE_MIN_MS, BOT_NUDGE_RANGE_MS)); }

bool BotPacing::Misreads() { return !fast && Chance(level.misreadChance); }

int BotPacing::PauseAfter(const GameMessage& message) const {
    if (fast) return 0;
    if (message.type == MSG_NEW_GAME) return Scaled(BOT_COUNTDOWN_PAUSE_MS);
    if (message.type == MSG_BELL) return Scaled(BOT_BELL_PAUSE_MS);
    return 0;
}

int BotPacing::Spread(int base, int range) {
    if (range <= 0) return base;
    return base + std::uniform_int_distribution<int>(0, range)(chance);
}

bool BotPacing::Chance(double probability) {
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(chance) < probability;
}

int BotPacing::Scaled(int milliseconds) const { return milliseconds / speed; }
