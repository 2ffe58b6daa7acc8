// The text of one card: a 20-column by 15-row box with one to five copies of
// its fruit inside. Every byte of it is a console column.
#pragma once

#include <cstdint>

constexpr int CARD_ROWS = 15;
constexpr int CARD_WIDTH = 20;
constexpr int CARD_INNER_START = 2;   // the inner area, between the side borders
constexpr int CARD_INNER_WIDTH = 16;
constexpr int GLYPH_LINES = 4;
constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_POSITIONS = 7;

class CardPicture {
public:
    void DrawFrame();
    // The whole card; a fruit outside 1 to 4 or a count outside 1 to 5 leaves
    // an empty frame. `lettered` marks the three round fruits, which differ
    // almost only by colour, each with a syllable of its own.
    const CardPicture& Draw(int32_t fruit, int32_t count, bool lettered = false);
    void PlaceGlyph(int position);

    char rows[CARD_ROWS][CARD_WIDTH + 1] = {};
    char glyph[GLYPH_LINES][GLYPH_WIDTH + 1] = {};
};
