#include "bot/card_ledger.h"

CardLedger::CardLedger() { Reset(); }

void CardLedger::Reset() {
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
        hand[slot] = 0;
        pile[slot] = 0;
    }
    dealt = 0;
    statesSeen = 0;
    consistent = true;
}

void CardLedger::Observe(const GameMessage& state) {
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
        const PlayerSnapshot& player = state.players[slot];
        // A card that left the hand went onto the pile; a pile without a top
        // card is empty, which is how a collection shows.
        if (player.topCount == 0) {
            pile[slot] = 0;
        } else if (player.handCount < hand[slot]) {
            pile[slot] += hand[slot] - player.handCount;
        }
        hand[slot] = player.handCount;
    }
    if (statesSeen == 0) dealt = Total();
    ++statesSeen;
    if (Total() != dealt) consistent = false;
}

int CardLedger::Total() const {
    int total = FaceUp();
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) total += hand[slot];
    return total;
}

int CardLedger::FaceUp() const {
    int total = 0;
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) total += pile[slot];
    return total;
}
