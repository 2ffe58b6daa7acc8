// Latencies of one figure, one per record, with the statistics the report
// quotes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class LatencySamples {
public:
    void Add(std::chrono::steady_clock::duration elapsed);
    size_t Count() const { return nanoseconds.size(); }
    // `fraction` 0.5 is the median, 0.99 the 99th percentile; 0 without samples.
    double PercentileMicroseconds(double fraction);
    double MaxMicroseconds();
    // Records that took longer than `limit`: a Nagle or delayed-ACK stall
    // costs tens of milliseconds and lands here.
    size_t CountOver(std::chrono::milliseconds limit) const;

private:
    void Sort();
    std::vector<int64_t> nanoseconds;
    bool sorted = true;
};
