// What the whole table relays of its players' chat lines. Each connection's
// own allowance stops one sender; several senders each under it could still
// make every player receive their sum. The table relays a tenth of one
// connection's allowance a second, shared equally among the registered
// players: nobody's share shrinks because another sends more, and what a
// share does not cover is dropped unseen. No person meets it: at the default
// allowance and a full waiting list each player may still send 12 lines a
// second, and a pasted text of BURST_LINES lines at once.
#pragma once

#include <chrono>
#include <map>

#include "platform/net/net.h"

class RelayBudget {
public:
    using Clock = std::chrono::steady_clock;
    // The table's lines a second, as a part of one connection's allowance.
    static constexpr double TABLE_SHARE = 0.1;
    // Lines each sender may send at once, whatever its share.
    static constexpr double BURST_LINES = 20;

    // A line of `sender` arrives now, `senders` players may send and each
    // connection is allowed `connectionRate` records a second: true when it
    // is relayed.
    bool Admit(SocketHandle sender, int senders, double connectionRate, Clock::time_point now);
    // The connection has gone; its number may come back as another's.
    void Forget(SocketHandle sender);

private:
    struct Share {
        double lines;
        Clock::time_point refilledAt;
    };

    std::map<SocketHandle, Share> shares;
};
