/*
 * Sums the top cards per fruit and checks whether a single fruit hits a total exactly.
 */
#include "shared/table_rules.h"

void AddTopCard(FruitTotals& totals, int32_t fruit, int32_t count) {
    if (fruit >= FRUIT_YELLOW && fruit <= FRUIT_GREEN) totals[fruit] += count;
}

bool AddsUpTo(const FruitTotals& totals, int32_t total) {
    for (int32_t fruit = FRUIT_YELLOW; fruit <= FRUIT_GREEN; ++fruit) {
        // With a total of 5, one fruit at 6 does not spoil another at 5.
        if (totals[fruit] == total) return true;
    }
    return false;
}

bool AddsUpToFive(const FruitTotals& totals) { return AddsUpTo(totals, BELL_FRUIT_TOTAL); }
