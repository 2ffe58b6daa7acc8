#include "server/relay_budget.h"

#include <algorithm>

bool RelayBudget::Admit(SocketHandle sender, int senders, double connectionRate, Clock::time_point now) {
    double perSecond = connectionRate * TABLE_SHARE / std::max(1, senders);
    // A second's share at once: a rate an operator raised for machines
    // raises the burst with it.
    double burst = std::max(BURST_LINES, perSecond);
    auto found = shares.find(sender);
    if (found == shares.end()) found = shares.emplace(sender, TokenBucket{burst, now}).first;
    TokenBucket& share = found->second;
    share.Refill(perSecond, burst, now);
    if (share.tokens < 1) return false;
    share.tokens -= 1;
    return true;
}

void RelayBudget::Forget(SocketHandle sender) { shares.erase(sender); }
