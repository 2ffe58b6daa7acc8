/*
 * Turns the options and the level into delays in milliseconds, random mistakes and a time until
 * which the bot keeps still. Delays are drawn at their natural length and pass through Scaled
 * last, which applies speed and hurry. Follow and Hurry change the pace during play; a delay
 * already handed out is not adjusted by them.
 */
#include "bot/bot_pacing.h"

#include <algorithm>
#include <cmath>

#include "shared/table_rules.h"

namespace {
constexpr int BOT_NUDGE_MIN_MS = 500;
constexpr int BOT_NUDGE_RANGE_MS = 1500;
// Nobody reacts faster than this, whatever the draw.
constexpr int BOT_FASTEST_REACTION_MS = 250;
// A followed flip takes at least this many reactions (in tenths).
constexpr int BOT_FLIP_REACTION_TENTHS = 15;
// Among computer players a normal flip takes about a tenth of a second: the
// game is soon over, and a person who still watches, or a connection far
// away, gets a few dozen records a second, not a flood.
constexpr int BOT_HURRY_DIVISOR = 20;
}  // namespace

BotPacing::BotPacing(const BotOptions& options, unsigned seed)
    : level(*options.level),
      reactionMilliseconds(options.reactionMilliseconds),
      flipMinMilliseconds(level.flipMinMilliseconds),
      speed(options.speed),
      fast(options.fast),
      hurried(false),
      chance(seed),
      quietEnd(Clock::now()) {}

void BotPacing::Follow(int centreMilliseconds) {
    reactionMilliseconds = centreMilliseconds;
    // At the match level's minimum of 1600 ms, a centre of 900 gives 1350 and leaves 1600, while
    // 1200 raises it to 1800.
    flipMinMilliseconds = std::max(level.flipMinMilliseconds, centreMilliseconds * BOT_FLIP_REACTION_TENTHS / 10);
}

bool BotPacing::Hurry(bool hurry, Clock::time_point now) {
    if (hurry == hurried) return false;
    hurried = hurry;
    // Cuts short a pause already running; leaving the hurry does not bring it back.
    if (hurried) quietEnd = std::min(quietEnd, now);
    return true;
}

int BotPacing::FlipDelay() {
    return fast ? 0 : Scaled(Spread(flipMinMilliseconds, level.flipRangeMilliseconds));
}

int BotPacing::RingDelay() {
    // A reaction of 0 must leave here, before DrawnReaction could take its logarithm.
    if (fast || reactionMilliseconds == 0) return 0;
    int delay = DrawnReaction();
    // Half the limit plus up to the other half: 3000 adds 1500 to 3000 ms.
    if (Chance(level.lateChance)) delay += Spread(level.lateMilliseconds / 2, level.lateMilliseconds / 2);
    return Scaled(delay);
}

int BotPacing::DrawnReaction() {
    if (level.reactionSpread <= 0) return reactionMilliseconds;
    std::lognormal_distribution<double> reaction(std::log(reactionMilliseconds), level.reactionSpread);
    // A median below 250 becomes its own floor: at 100, draws under 100 are raised to 100.
    double fastest = std::min(BOT_FASTEST_REACTION_MS, reactionMilliseconds);
    return static_cast<int>(std::clamp(reaction(chance), fastest, double(BOT_MAX_REACTION_MS)));
}

int BotPacing::NudgeDelay() { return fast ? 0 : Scaled(Spread(BOT_NUDGE_MIN_MS, BOT_NUDGE_RANGE_MS)); }

bool BotPacing::Misreads() { return !fast && Chance(level.misreadChance); }

bool BotPacing::Misses() { return !fast && Chance(level.missChance); }

int BotPacing::PauseAfter(const GameMessage& message) const {
    if (fast || hurried) return 0;
    if (message.type == MSG_NEW_GAME) return Scaled(COUNTDOWN_PAUSE_MS);
    if (message.type == MSG_BELL) return Scaled(BELL_PAUSE_MS);
    return 0;
}

BotPacing::Clock::time_point BotPacing::QuietUntil(const GameMessage& message, Clock::time_point now) {
    Sequence* sequence = SequenceOf(message);
    if (sequence == nullptr || fast || hurried) return quietEnd;
    std::chrono::milliseconds length(PauseAfter(message));
    // A pause of length L begun at 0 ends at L; a message of its kind before 2L changes nothing,
    // one at 2L starts the next.
    if (sequence->begun && now < sequence->start + 2 * length) return quietEnd;
    sequence->begun = true;
    sequence->start = now;
    // A bell and a countdown can overlap; the later end holds.
    quietEnd = std::max(quietEnd, now + length);
    return quietEnd;
}

BotPacing::Sequence* BotPacing::SequenceOf(const GameMessage& message) {
    if (message.type == MSG_BELL) return &bells;
    if (message.type == MSG_NEW_GAME) return &countdowns;
    return nullptr;
}

int BotPacing::Spread(int base, int range) {
    if (range <= 0) return base;
    return base + std::uniform_int_distribution<int>(0, range)(chance);
}

bool BotPacing::Chance(double probability) {
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(chance) < probability;
}

// Whole-number division: 1600 ms hurried at speed 1 is 80, at speed 100 it is 16 and then 0.
int BotPacing::Scaled(int milliseconds) const { return milliseconds / speed / (hurried ? BOT_HURRY_DIVISOR : 1); }
