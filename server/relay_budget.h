// What the whole table relays of its players' chat lines. Each connection's
// own allowance stops one sender; several senders each under it could still
// make every player receive their sum. The whole table relays no more lines
// a second than one connection may send, shared equally among the
// registered players: nobody's share shrinks because another sends more,
// and what a share does not cover is dropped unseen. No person meets it: at
// the default allowance and a full waiting list each player may still send
// 125 lines a second, and a second's worth at once.
#pragma once

#include <chrono>
#include <map>

#include "platform/net/net.h"
#include "server/token_bucket.h"

class RelayBudget {
public:
    // The table's lines a second, as a part of one connection's allowance.
    static constexpr double TABLE_SHARE = 1;
    // Lines each sender may send at once, however small an operator made
    // its share: a pasted text.
    static constexpr double BURST_LINES = 20;
    using Clock = TokenBucket::Clock;

    // A line of `sender` arrives now, `senders` players may send and each
    // connection is allowed `connectionRate` records a second: true when it
    // is relayed.
    bool Admit(SocketHandle sender, int senders, double connectionRate, Clock::time_point now);
    // The connection has gone; its number may come back as another's.
    void Forget(SocketHandle sender);

private:
    // Each sender's lines.
    std::map<SocketHandle, TokenBucket> shares;
};
