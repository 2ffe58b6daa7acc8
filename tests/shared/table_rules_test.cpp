/*
 * Checks when the bell may be rung: the top cards are added one by one into totals kept by fruit,
 * and the totals are asked once at the end. Each row gives the cards and the verdict.
 */
#include "shared/table_rules.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct FiveCase {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> tops;  // {fruit, count}
    bool five;
};

const FiveCase FIVE_CASES[] = {
    {"one fruit adds up to five", {{1, 2}, {1, 3}, {2, 4}, {3, 1}}, true},
    {"a single five is enough", {{2, 5}, {1, 1}, {3, 2}, {4, 3}}, true},
    {"the last fruit number counts as the first does", {{4, 2}, {4, 3}}, true},
    {"six is not five", {{1, 2}, {1, 2}, {1, 2}, {2, 3}}, false},
    {"four is not five", {{3, 4}, {2, 2}}, false},
    {"different fruits do not add up", {{1, 4}, {2, 1}}, false},
    {"two fives of one fruit make ten", {{1, 5}, {1, 5}}, false},
    {"fruit numbers outside 1 to 4 count for nothing", {{7, 5}, {-1, 5}, {0, 5}}, false},
    {"no tops at all", {}, false},
};

TEST(TableRules, TheBellWantsExactlyFiveOfOneFruit) {
    for (const FiveCase& test : FIVE_CASES) {
        SCOPED_TRACE(test.what);
        // Starts at zero for each row because AddTopCard adds on: {1, 2} and {1, 3} bring fruit 1
        // to 5.
        FruitTotals totals{};
        for (const auto& [fruit, count] : test.tops) AddTopCard(totals, fruit, count);
        EXPECT_EQ(AddsUpToFive(totals), test.five);
    }
}

}  // namespace
