// Keeps count of every card on the table as one player can see it: the
// snapshots show each hand's size but only the top of each face-up pile, so
// the pile sizes are followed from flip to flip. After every snapshot the hands
// and the piles together must still hold the cards of the deal.
#pragma once

#include "shared/game_message.h"

class CardLedger {
public:
    CardLedger();

    // A new deal: the next snapshot sets the number of cards in play.
    void Reset();
    void Observe(const GameMessage& state);

    int Dealt() const { return dealt; }
    int Total() const;
    int FaceUp() const;
    int StatesSeen() const { return statesSeen; }
    // False once a snapshot has held another number of cards than the deal.
    bool Consistent() const { return consistent; }

private:
    int hand[SNAPSHOT_SLOTS];
    int pile[SNAPSHOT_SLOTS];
    int dealt;
    int statesSeen;
    bool consistent;
};
