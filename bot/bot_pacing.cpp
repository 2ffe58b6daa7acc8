#include "bot/bot_pacing.h"

namespace {
constexpr int BOT_FLIP_MIN_MS = 900;
constexpr int BOT_FLIP_RANGE_MS = 700;
}  // namespace

BotPacing::BotPacing(int reactionMilliseconds, bool fast, unsigned seed)
    : reactionMilliseconds(reactionMilliseconds), fast(fast), chance(seed) {}

int BotPacing::FlipDelay() { return fast ? 0 : Spread(BOT_FLIP_MIN_MS, BOT_FLIP_RANGE_MS); }

int BotPacing::RingDelay() {
    if (fast) return 0;
    int quarter = reactionMilliseconds / 4;
    return Spread(reactionMilliseconds - quarter, 2 * quarter);
}

int BotPacing::PauseAfter(const GameMessage& message) const {
    if (fast) return 0;
    if (message.type == MSG_NEW_GAME) return BOT_COUNTDOWN_PAUSE_MS;
    if (message.type == MSG_BELL) return BOT_BELL_PAUSE_MS;
    return 0;
}

int BotPacing::Spread(int base, int range) {
    if (range <= 0) return base;
    return base + std::uniform_int_distribution<int>(0, range)(chance);
}
