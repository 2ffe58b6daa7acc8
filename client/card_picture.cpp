#include "client/card_picture.h"

#include <cstring>

#include "shared/game_message.h"

namespace {

constexpr char CARD_TOP[] = "┌────────┐";
constexpr char CARD_SIDE[] = "│                │";
constexpr char CARD_BOTTOM[] = "└────────┘";
static_assert(sizeof(CARD_TOP) == CARD_WIDTH + 1 && sizeof(CARD_SIDE) == CARD_WIDTH + 1 &&
              sizeof(CARD_BOTTOM) == CARD_WIDTH + 1);

// Lines 2 of fruits 2 to 4 and lines 1 of fruits 3 and 4 are the same text.
// A line too long does not compile; the tests check that none is too short.
const char GLYPH_TABLE[FRUIT_GREEN][GLYPH_LINES][GLYPH_WIDTH + 1] = {
    {"   }    ", "  │＼  ", "   ) │ ", "  │／  "},
    {"   ∨   ", "  /￣＼ ", " │   ／", "  ＼_/  "},
    {"  ∨    ", "  /￣＼ ", " │ ＼│", "  ＼＿／"},
    {"  ∨    ", "  /￣＼ ", " │   │", "  ＼ _/ "},
};

// Line 3 of fruits 2 to 4 with the first syllable of the fruit's name in it,
// the same width and shape otherwise; fruit 1 has an outline of its own.
constexpr int LETTERED_LINE = 2;
const char LETTERED_GLYPH_LINES[FRUIT_GREEN][GLYPH_WIDTH + 1] = {
    "   ) │ ",
    " │ 딸／",
    " │ 자│",
    " │ 라│",
};

struct GlyphPosition {
    int topRow;
    int byteColumn;
};

const GlyphPosition GLYPH_PLACES[GLYPH_POSITIONS] = {
    {5, 6},   // centre
    {1, 2},   // upper left
    {1, 10},  // upper right
    {9, 2},   // lower left
    {9, 10},  // lower right
    {2, 6},   // upper middle
    {9, 6},   // lower middle
};

constexpr int MOST_FRUITS = 5;
constexpr int NO_POSITION = -1;

// The positions each count fills, in placing order; no two of one count overlap.
const int COUNT_POSITIONS[MOST_FRUITS][MOST_FRUITS] = {
    {0, NO_POSITION, NO_POSITION, NO_POSITION, NO_POSITION},
    {5, 6, NO_POSITION, NO_POSITION, NO_POSITION},
    {1, 0, 4, NO_POSITION, NO_POSITION},
    {1, 2, 3, 4, NO_POSITION},
    {0, 1, 2, 3, 4},
};

bool IsFruit(int32_t fruit) { return fruit >= FRUIT_YELLOW && fruit <= FRUIT_GREEN; }

}  // namespace

void CardPicture::DrawFrame() {
    std::memcpy(rows[0], CARD_TOP, CARD_WIDTH + 1);
    for (int row = 1; row < CARD_ROWS - 1; ++row) std::memcpy(rows[row], CARD_SIDE, CARD_WIDTH + 1);
    std::memcpy(rows[CARD_ROWS - 1], CARD_BOTTOM, CARD_WIDTH + 1);
}

const CardPicture& CardPicture::Draw(int32_t fruit, int32_t count, bool lettered) {
    DrawFrame();
    if (!IsFruit(fruit) || count < 1 || count > MOST_FRUITS) return *this;
    for (int line = 0; line < GLYPH_LINES; ++line) {
        std::memcpy(glyph[line], GLYPH_TABLE[fruit - 1][line], GLYPH_WIDTH + 1);
    }
    if (lettered) std::memcpy(glyph[LETTERED_LINE], LETTERED_GLYPH_LINES[fruit - 1], GLYPH_WIDTH + 1);
    for (int position : COUNT_POSITIONS[count - 1]) {
        if (position != NO_POSITION) PlaceGlyph(position);
    }
    return *this;
}

void CardPicture::PlaceGlyph(int position) {
    if (position < 0 || position >= GLYPH_POSITIONS) return;
    const GlyphPosition& place = GLYPH_PLACES[position];
    for (int line = 0; line < GLYPH_LINES; ++line) {
        std::memcpy(rows[place.topRow + line] + place.byteColumn, glyph[line], GLYPH_WIDTH);
    }
}
