/*
 * Opens connections one at a time, has the caller's callback confirm each before the next, and
 * keeps them in a vector until Close drops them.
 */
#include "bench/idle_crowd.h"

#include "bench/bench_output.h"

bool IdleCrowd::Open(int port, int count, const std::function<bool(int opened)>& accepted) {
    clients.reserve(clients.size() + static_cast<size_t>(count));
    for (int opened = 1; opened <= count; ++opened) {
        clients.push_back(std::make_unique<RawClient>());
        // A failure leaves the connections opened before it in place.
        if (!clients.back()->Connect(port, 5000, CrowdSourceAddress(opened, 1).c_str()) || !accepted(opened)) {
            PrintBenchLine("an idle connection was not accepted");
            return false;
        }
    }
    return true;
}

void IdleCrowd::Close() { clients.clear(); }
