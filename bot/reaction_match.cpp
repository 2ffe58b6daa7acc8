#include "bot/reaction_match.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    reactions.push_back(static_cast<int>(std::clamp<long long>(taken, FASTEST_MS, SLOWEST_MS)));
    if (reactions.size() > KEPT_REACTIONS) reactions.pop_front();
}

void ReactionMatch::ComputerRang() {
    if (!fiveOpen || personRang || computerRang) return;
    computerRang = true;
    ++unanswered;
}

int ReactionMatch::CentreMilliseconds() const {
    double centre = (reactions.empty() ? start : Median()) * std::pow(SLOWDOWN_PER_FIVE, unanswered);
    return static_cast<int>(std::clamp(centre, double(FASTEST_MS), double(SLOWEST_MS)));
}

int ReactionMatch::Median() const {
    std::vector<int> sorted(reactions.begin(), reactions.end());
    std::sort(sorted.begin(), sorted.end());
    size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
