/*
 * Stores elapsed times as whole nanoseconds and sorts them only when a percentile is asked for:
 * Add clears the sorted flag, and the order then serves further queries until the next Add.
 */
#include "bench/latency_samples.h"

#include <algorithm>
#include <cmath>

void LatencySamples::Add(std::chrono::steady_clock::duration elapsed) {
    nanoseconds.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    sorted = false;
}

double LatencySamples::PercentileMicroseconds(double fraction) {
    if (nanoseconds.empty()) return 0;
    Sort();
    // Nearest rank: the smallest sample with at least `fraction` of all at or below it.
    size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(nanoseconds.size())));
    // With five samples, 0.5 gives 2.5, so rank 3 and index 2, the middle one. Rank 0 must not be
    // decremented: unsigned, it would wrap round.
    size_t index = rank == 0 ? 0 : rank - 1;
    return static_cast<double>(nanoseconds[index]) / 1000.0;
}

double LatencySamples::MaxMicroseconds() { return PercentileMicroseconds(1.0); }

// A sample of exactly `limit` is not counted.
size_t LatencySamples::CountOver(std::chrono::milliseconds limit) const {
    int64_t bound = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
    return static_cast<size_t>(
        std::count_if(nanoseconds.begin(), nanoseconds.end(), [bound](int64_t sample) { return sample > bound; }));
}

void LatencySamples::Sort() {
    if (sorted) return;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    sorted = true;
}
