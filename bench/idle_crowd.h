// Connections that are opened and then left alone: they never join and never
// send, as a crowd of idle clients would.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tests/e2e/e2e_support.h"

class IdleCrowd {
public:
    // Opens `count` connections to 127.0.0.1:`port`, each from a loopback
    // address of its own: the server limits connections per address, and
    // keeps the last places for connections that have not joined for
    // addresses that hold none. After each one,
    // `accepted(opened)` must confirm that the other side has taken all
    // `opened` so far: the server listens with a backlog of 4, and a connection
    // beyond it would only be retried a second later.
    bool Open(int port, int count, const std::function<bool(int opened)>& accepted);
    void Close();

private:
    std::vector<std::unique_ptr<RawClient>> clients;
};
