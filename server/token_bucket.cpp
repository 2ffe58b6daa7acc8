#include "server/token_bucket.h"

#include <algorithm>

// Half a second at 10 per second adds 5 tokens, as far as `cap` allows.
void TokenBucket::Refill(double perSecond, double cap, Clock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - refilledAt).count();
    tokens = std::min(cap, tokens + std::max(0.0, elapsed) * perSecond);
    refilledAt = now;
}
