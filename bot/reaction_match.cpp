#include "bot/reaction_match.h"

#include <algorithm>
#include <vector>

namespace {
// The newest reactions the centre is the median of: enough that one odd ring
// does not carry it, few enough to follow a person who tires or warms up.
constexpr size_t MATCH_KEPT_REACTIONS = 9;
// A five taken by a computer player first slows the centre by this much; one
// taken by a person first quickens it by its square.
constexpr double MATCH_HANDICAP_STEP = 1.1;
// However long the people go without a ring, or win every one.
constexpr double MATCH_HANDICAP_MOST = 4;
}  // namespace

ReactionMatch::ReactionMatch(int startMilliseconds, int speed)
    : start(startMilliseconds), speed(speed), fiveOpen(false), personRang(false), computerRang(false), handicap(1) {}

void ReactionMatch::FiveShown(Clock::time_point shownAt) {
    fiveOpen = true;
    personRang = false;
    computerRang = false;
    fiveShownAt = shownAt;
}

// Only the first ring of the people on a five is their reaction to it; a
// ring before the five could be seen was no reaction to it. Until the first
// one, the handicap is all the bot knows of them; from then on the people's
// own times say where they are.
void ReactionMatch::PersonRang(Clock::time_point at) {
    if (!fiveOpen || personRang || at < fiveShownAt) return;
    personRang = true;
    if (reactions.empty()) {
        handicap = 1;
    } else if (!computerRang) {
        Handicap(1 / (MATCH_HANDICAP_STEP * MATCH_HANDICAP_STEP));
    }
    auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(at - fiveShownAt).count() * speed;
    reactions.push_back(static_cast<int>(std::clamp<long long>(taken, MATCH_FASTEST_MS, MATCH_SLOWEST_MS)));
    if (reactions.size() > MATCH_KEPT_REACTIONS) reactions.pop_front();
}

void ReactionMatch::ComputerRang() {
    if (!fiveOpen || personRang || computerRang) return;
    computerRang = true;
    Handicap(MATCH_HANDICAP_STEP);
}

int ReactionMatch::CentreMilliseconds() const {
    double centre = (reactions.empty() ? start : Median()) * handicap;
    return static_cast<int>(std::clamp(centre, double(MATCH_FASTEST_MS), double(MATCH_SLOWEST_MS)));
}

void ReactionMatch::Handicap(double factor) {
    handicap = std::clamp(handicap * factor, 1 / MATCH_HANDICAP_MOST, MATCH_HANDICAP_MOST);
}

int ReactionMatch::Median() const {
    std::vector<int> sorted(reactions.begin(), reactions.end());
    std::sort(sorted.begin(), sorted.end());
    size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
