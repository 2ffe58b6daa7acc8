// The four top cards side by side, each inner area in its own colour. On a
// pipe the rows carry no line breaks: 4 x 20 columns fill an 80-column
// console line. A terminal breaks its lines between words, and a row's last
// frame runs into the next row's first, so there every row ends its line.
#pragma once

#include <cstdint>

#include "client/card_picture.h"

constexpr int TABLE_CARDS = 4;

constexpr int ATTRIBUTE_NORMAL = 7;
constexpr int ATTRIBUTE_STEM = 2;  // dark green, also the colour of an empty card

class TablePicture {
public:
    // Compose: card i drawn from fruits[i] and counts[i] (lettered: see CardPicture).
    TablePicture(const int32_t fruits[TABLE_CARDS], const int32_t counts[TABLE_CARDS], bool lettered = false);

    void Print(const int32_t fruits[TABLE_CARDS], const int32_t counts[TABLE_CARDS]);
    // The attribute of each card's inner area on one of the rows 1 to 13.
    void SetRowColours(const int32_t fruits[TABLE_CARDS], const int32_t counts[TABLE_CARDS], int row);

    CardPicture cards[TABLE_CARDS];
    int32_t colours[TABLE_CARDS] = {};
};
