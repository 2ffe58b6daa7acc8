/*
 * Checks the four-card picture as it leaves the console in colour mode. The escape sequences are
 * parsed back into one attribute per visible byte, and text and colours are then compared byte by
 * byte with the single-card drawings and with the colours SetRowColours leaves in the picture. A
 * second test pins those colours for chosen rows, since the first takes them from the code under
 * test.
 */
#include "client/table_picture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/captured_console.h"

namespace {

// What the terminal console sends for each attribute the table uses.
const std::map<std::string, int> ATTRIBUTE_OF_SEQUENCE = {
    {"\033[0m", 7}, {"\033[0;32m", 2}, {"\033[0;92m", 10}, {"\033[0;91m", 12}, {"\033[0;95m", 13}, {"\033[0;93m", 14},
};

struct ColouredText {
    std::string bytes;
    std::vector<int> attributes;  // one per byte
    int finalAttribute = 7;
};

// Splits terminal output into its visible bytes and the attribute each was
// written in; the line breaks of the 80-column wrap are dropped.
ColouredText ParseTerminalOutput(const std::string& output) {
    ColouredText text;
    int attribute = 7;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\033') {
            size_t end = output.find('m', i);
            std::string sequence = output.substr(i, end - i + 1);
            EXPECT_EQ(ATTRIBUTE_OF_SEQUENCE.count(sequence), 1u) << "unexpected sequence";
            // An unknown sequence fails the check above and then makes at() throw, so parsing does
            // not go on with a wrong attribute.
            attribute = ATTRIBUTE_OF_SEQUENCE.at(sequence);
            i = end;
            continue;
        }
        if (output[i] == '\r' || output[i] == '\n') continue;
        text.bytes.push_back(output[i]);
        text.attributes.push_back(attribute);
    }
    text.finalAttribute = attribute;
    return text;
}

TEST(TablePicture, PrintsFifteenRowsOfEightyBytesWithEachInnerRunInItsRowColour) {
    const int32_t fruits[TABLE_CARDS] = {3, 1, 2, 0};
    const int32_t counts[TABLE_CARDS] = {5, 2, 4, 0};
    CapturedConsole console(true);
    TablePicture picture(fruits, counts);
    picture.Print(fruits, counts);
    ColouredText text = ParseTerminalOutput(console.TakeOutput());

    ASSERT_EQ(text.bytes.size(), 15u * 80u);
    for (int row = 0; row < CARD_ROWS; ++row) {
        for (int card = 0; card < TABLE_CARDS; ++card) {
            // A card takes 20 bytes of an 80-byte row: row 2, card 1 starts at 2 * 80 + 20 = 180.
            size_t start = static_cast<size_t>(row * 80 + card * 20);
            EXPECT_EQ(text.bytes.substr(start, 20), std::string(CardPicture().Draw(fruits[card], counts[card]).rows[row]));
            // Fills picture.colours for this row, so it has to run before they are read below.
            picture.SetRowColours(fruits, counts, row);
            for (int byte = 0; byte < 20; ++byte) {
                // The first and last rows and the two-byte border on either side stay in attribute
                // 7; bytes 2 to 17 of the rows between take the card's colour.
                bool inner = row > 0 && row < CARD_ROWS - 1 && byte >= 2 && byte < 18;
                int expected = inner ? picture.colours[card] : 7;
                ASSERT_EQ(text.attributes[start + static_cast<size_t>(byte)], expected)
                    << "row " << row << " card " << card << " byte " << byte;
            }
        }
    }
    EXPECT_EQ(text.finalAttribute, 7);
}

TEST(TablePicture, RowColoursOfFourDifferentCards) {
    const int32_t fruits[TABLE_CARDS] = {1, 2, 4, 9};
    const int32_t counts[TABLE_CARDS] = {3, 2, 4, 1};
    TablePicture picture(fruits, counts);
    struct RowColours {
        int row;
        std::vector<int> colours;
    };
    // Fruit 1 keeps 14 on these rows, fruits 2 and 4 change between a colour of their own and 2,
    // and fruit 9 gets 2 throughout.
    const RowColours expected[] = {
        {1, {14, 12, 2, 2}}, {2, {14, 2, 10, 2}}, {5, {14, 12, 2, 2}}, {6, {14, 12, 10, 2}},
        {9, {14, 2, 2, 2}},  {13, {14, 12, 10, 2}},
    };
    for (const RowColours& line : expected) {
        picture.SetRowColours(fruits, counts, line.row);
        EXPECT_EQ(std::vector<int>(picture.colours, picture.colours + TABLE_CARDS), line.colours) << "row " << line.row;
    }
}

}  // namespace
