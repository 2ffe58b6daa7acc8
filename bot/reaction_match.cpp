#include "bot/reaction_match.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The newest reactions the centre is the median of: enough that one odd ring
// does not carry it, few enough to follow a person who tires or warms up.
constexpr size_t MATCH_KEPT_REACTIONS = 9;
// Each five taken by a computer player alone makes the centre this much slower.
constexpr double MATCH_SLOWDOWN_PER_FIVE = 1.12;
}  // namespace

ReactionMatch::ReactionMatch(int startMilliseconds, int speed)
    : start(startMilliseconds), speed(speed), fiveOpen(false), personRang(false), computerRang(false), unanswered(0) {}

void ReactionMatch::FiveShown(Clock::time_point shownAt) {
    fiveOpen = true;
    personRang = false;
    computerRang = false;
    fiveShownAt = shownAt;
}

// Only the first ring of the people on a five is their reaction to it; a
// ring before the five could be seen was no reaction to it.
void ReactionMatch::PersonRang(Clock::time_point at) {
    if (!fiveOpen || personRang || at < fiveShownAt) return;
    personRang = true;
    unanswered = 0;
    auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(at - fiveShownAt).count() * speed;
    reactions.push_back(static_cast<int>(std::clamp<long long>(taken, MATCH_FASTEST_MS, MATCH_SLOWEST_MS)));
    if (reactions.size() > MATCH_KEPT_REACTIONS) reactions.pop_front();
}

void ReactionMatch::ComputerRang() {
    if (!fiveOpen || personRang || computerRang) return;
    computerRang = true;
    ++unanswered;
}

int ReactionMatch::CentreMilliseconds() const {
    double centre = (reactions.empty() ? start : Median()) * std::pow(MATCH_SLOWDOWN_PER_FIVE, unanswered);
    return static_cast<int>(std::clamp(centre, double(MATCH_FASTEST_MS), double(MATCH_SLOWEST_MS)));
}

int ReactionMatch::Median() const {
    std::vector<int> sorted(reactions.begin(), reactions.end());
    std::sort(sorted.begin(), sorted.end());
    size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
