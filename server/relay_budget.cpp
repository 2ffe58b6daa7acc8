#include "server/relay_budget.h"

#include <algorithm>

bool RelayBudget::Admit(SocketHandle sender, int senders, double connectionRate, Clock::time_point now) {
    double perSecond = connectionRate * TABLE_SHARE / std::max(1, senders);
    // A second's share at once: a rate an operator raised for machines
    // raises the burst with it.
    double burst = std::max(BURST_LINES, perSecond);
    auto found = shares.find(sender);
    if (found == shares.end()) found = shares.emplace(sender, Share{burst, now}).first;
    Share& share = found->second;
    double elapsed = std::chrono::duration<double>(now - share.refilledAt).count();
    share.lines = std::min(burst, share.lines + std::max(0.0, elapsed) * perSecond);
    share.refilledAt = now;
    if (share.lines < 1) return false;
    share.lines -= 1;
    return true;
}

void RelayBudget::Forget(SocketHandle sender) { shares.erase(sender); }
