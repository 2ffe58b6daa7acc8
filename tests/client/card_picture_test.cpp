/*
 * Checks a drawn card's text and row colours against pictures built here from a glyph table and a
 * list of places. Card lays glyphs into an empty frame to give the expected rows, while
 * ColoursOfSingleCard gathers the colours through a TablePicture. One test spells a card out in
 * full, a parameterized one runs a table of fruits and counts, and the last two cover glyph width
 * and redrawing.
 */
#include "client/card_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "client/table_picture.h"

namespace {

const char* const TOP = "┌────────┐";
const char* const SIDE = "│                │";
const char* const BOTTOM = "└────────┘";

// The fruits' pictures, line by line, as the cards must show them.
const char* const GLYPHS[4][4] = {
    {"   }    ", "  │＼  ", "   ) │ ", "  │／  "},
    {"   ∨   ", "  /￣＼ ", " │   ／", "  ＼_/  "},
    {"  ∨    ", "  /￣＼ ", " │ ＼│", "  ＼＿／"},
    {"  ∨    ", "  /￣＼ ", " │   │", "  ＼ _/ "},
};

struct Place {
    int topRow;
    int byteColumn;
};

std::vector<std::string> Card(int fruit, const std::vector<Place>& places) {
    std::vector<std::string> rows(CARD_ROWS, SIDE);
    rows.front() = TOP;
    rows.back() = BOTTOM;
    for (const Place& place : places) {
        // Eight bytes replace eight, so the row stays 20 long. LOWER_RIGHT {9, 10} fills rows 9 to
        // 12, bytes 10 to 17, and leaves the right border at 18 and 19. Fruits count from 1,
        // GLYPHS from 0.
        for (int line = 0; line < 4; ++line) rows[place.topRow + line].replace(place.byteColumn, 8, GLYPHS[fruit - 1][line]);
    }
    return rows;
}

std::vector<std::string> Rows(const CardPicture& picture) {
    std::vector<std::string> rows;
    for (const auto& row : picture.rows) rows.emplace_back(row);
    return rows;
}

// Attributes of the inner rows 1 to 13: the base colour, 2 on the stem rows.
std::vector<int> Colours(int base, const std::vector<int>& stemRows = {}) {
    std::vector<int> colours(13, base);
    for (int row : stemRows) colours[row - 1] = 2;
    return colours;
}

std::vector<int> ColoursOfSingleCard(int fruit, int count) {
    const int32_t fruits[TABLE_CARDS] = {fruit, 0, 0, 0};
    const int32_t counts[TABLE_CARDS] = {count, 0, 0, 0};
    TablePicture picture(fruits, counts);
    std::vector<int> colours;
    for (int row = 1; row <= 13; ++row) {
        picture.SetRowColours(fruits, counts, row);
        // Read right after the call, because the next row's colour is read from the same entry.
        colours.push_back(picture.colours[0]);
    }
    return colours;
}

TEST(CardPicture, WorkedExampleFruitThreeCountFiveRowByRow) {
    const std::vector<std::string> expected = {
        "┌────────┐",
        "│  ∨      ∨    │",
        "│  /￣＼   /￣＼ │",
        "│ │ ＼│ │ ＼││",
        "│  ＼＿／  ＼＿／│",
        "│      ∨        │",
        "│      /￣＼     │",
        "│     │ ＼│    │",
        "│      ＼＿／    │",
        "│  ∨      ∨    │",
        "│  /￣＼   /￣＼ │",
        "│ │ ＼│ │ ＼││",
        "│  ＼＿／  ＼＿／│",
        "│                │",
        "└────────┘",
    };
    EXPECT_EQ(Rows(CardPicture().Draw(3, 5)), expected);
    EXPECT_EQ(ColoursOfSingleCard(3, 5), (std::vector<int>{2, 13, 13, 13, 2, 13, 13, 13, 2, 13, 13, 13, 13}));
}

struct CardCase {
    int fruit;
    int count;
    std::vector<Place> places;  // where whole glyphs stand; none for an empty frame
    std::vector<int> colours;
};

void PrintTo(const CardCase& c, std::ostream* out) { *out << "fruit " << c.fruit << " count " << c.count; }

class CardCases : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardCases, DrawsGlyphsAtTheirPlacesInTheirColours) {
    const CardCase& c = GetParam();
    CardPicture picture;
    picture.Draw(c.fruit, c.count);
    std::vector<std::string> rows = Rows(picture);
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 20u) << row;
    // Fruits such as 5 and -1 have no entry in GLYPHS. Their cases list no places, so Card reads
    // no glyph and the 1 merely fills the parameter.
    int fruitOfGlyphs = c.places.empty() ? 1 : c.fruit;
    EXPECT_EQ(rows, Card(fruitOfGlyphs, c.places));
    EXPECT_EQ(ColoursOfSingleCard(c.fruit, c.count), c.colours);
}

// Four-row glyphs at top rows 1, 5 and 9 fill rows 1 to 12 without overlap; the middle pair starts
// at rows 2 and 9. Byte column 2 is the first inside the border.
const Place CENTRE{5, 6}, UPPER_LEFT{1, 2}, UPPER_RIGHT{1, 10}, LOWER_LEFT{9, 2}, LOWER_RIGHT{9, 10},
    UPPER_MIDDLE{2, 6}, LOWER_MIDDLE{9, 6};

// Stem rows follow the count, not the glyphs drawn: in these cases a count of two has them at 2
// and 9, other counts at 1, 5 and 9, even where only the centre glyph or none stands. Fruit 1 has
// no stem rows, and fruits outside 1 to 4 give colour 2 throughout.
INSTANTIATE_TEST_SUITE_P(
    FruitsAndCounts, CardCases,
    ::testing::Values(
        CardCase{1, 1, {CENTRE}, Colours(14)},
        CardCase{1, 5, {CENTRE, UPPER_LEFT, UPPER_RIGHT, LOWER_LEFT, LOWER_RIGHT}, Colours(14)},
        CardCase{2, 2, {UPPER_MIDDLE, LOWER_MIDDLE}, Colours(12, {2, 9})},
        CardCase{2, 3, {UPPER_LEFT, CENTRE, LOWER_RIGHT}, Colours(12, {1, 5, 9})},
        CardCase{3, 1, {CENTRE}, Colours(13, {1, 5, 9})},
        CardCase{4, 2, {UPPER_MIDDLE, LOWER_MIDDLE}, Colours(10, {2, 9})},
        CardCase{4, 4, {UPPER_LEFT, UPPER_RIGHT, LOWER_LEFT, LOWER_RIGHT}, Colours(10, {1, 5, 9})},
        // No card, or values no card has: an empty frame.
        CardCase{0, 0, {}, Colours(2)},
        CardCase{5, 3, {}, Colours(2)},
        CardCase{-1, 1, {}, Colours(2)},
        CardCase{1, 0, {}, Colours(14)},
        CardCase{1, -1, {}, Colours(14)},
        CardCase{2, 0, {}, Colours(12, {1, 5, 9})},
        CardCase{3, 6, {}, Colours(13, {1, 5, 9})},
        CardCase{4, 7, {}, Colours(10, {1, 5, 9})}));

TEST(CardPicture, EveryGlyphLineIsEightColumns) {
    for (int fruit = 1; fruit <= 4; ++fruit) {
        CardPicture picture;
        picture.Draw(fruit, 1);
        for (int line = 0; line < 4; ++line) {
            EXPECT_EQ(std::strlen(picture.glyph[line]), 8u) << "fruit " << fruit << " line " << line + 1;
            EXPECT_STREQ(picture.glyph[line], GLYPHS[fruit - 1][line]);
        }
    }
}

// A full card goes first, so any glyph left over from it would show in the empty one.
TEST(CardPicture, RedrawStartsFromAnEmptyFrame) {
    CardPicture picture;
    picture.Draw(4, 5);
    picture.Draw(0, 0);
    EXPECT_EQ(Rows(picture), Card(1, {}));
}

}  // namespace
