#include "client/table_picture.h"

#include "platform/console/console.h"
#include "shared/game_message.h"

namespace {

const int ATTRIBUTE_OF_FRUIT[FRUIT_GREEN] = {14, 12, 13, 10};  // yellow, light red, light magenta, light green

constexpr int COUNT_PAIR = 2;  // its glyphs stand in the middle, one above the other

// The rows that hold the first glyph line, the stem, of every fruit of a count.
bool IsStemRow(int32_t count, int row) {
    if (count == COUNT_PAIR) return row == 2 || row == 9;
    return row == 1 || row == 5 || row == 9;
}

int RowColour(int32_t fruit, int32_t count, int row) {
    if (fruit < FRUIT_YELLOW || fruit > FRUIT_GREEN) return ATTRIBUTE_STEM;
    if (fruit != FRUIT_YELLOW && IsStemRow(count, row)) return ATTRIBUTE_STEM;
    return ATTRIBUTE_OF_FRUIT[fruit - 1];
}

void EndRow(Console& console) {
    if (console.OnTerminal()) console.Write("\n");
}

void WriteRowOfEveryCard(Console& console, const CardPicture (&cards)[TABLE_CARDS], int row) {
    for (const CardPicture& card : cards) console.Write(card.rows[row], CARD_WIDTH);
    EndRow(console);
}

}  // namespace

TablePicture::TablePicture(const int32_t fruits[TABLE_CARDS], const int32_t counts[TABLE_CARDS], bool lettered) {
    for (int i = 0; i < TABLE_CARDS; ++i) cards[i] = CardPicture().Draw(fruits[i], counts[i], lettered);
}

void TablePicture::SetRowColours(const int32_t fruits[TABLE_CARDS], const int32_t counts[TABLE_CARDS], int row) {
    for (int i = 0; i < TABLE_CARDS; ++i) colours[i] = RowColour(fruits[i], counts[i], row);
}

void TablePicture::Print(const int32_t fruits[TABLE_CARDS], const int32_t counts[TABLE_CARDS]) {
    Console& console = StandardConsole();
    WriteRowOfEveryCard(console, cards, 0);
    for (int row = 1; row < CARD_ROWS - 1; ++row) {
        for (int i = 0; i < TABLE_CARDS; ++i) {
            const char* text = cards[i].rows[row];
            console.Write(text, CARD_INNER_START);
            // One colour for the whole inner run: it depends on the card and the row only.
            SetRowColours(fruits, counts, row);
            console.SetAttribute(colours[i]);
            console.Write(text + CARD_INNER_START, CARD_INNER_WIDTH);
            console.SetAttribute(ATTRIBUTE_NORMAL);
            console.Write(text + CARD_INNER_START + CARD_INNER_WIDTH, CARD_WIDTH - CARD_INNER_START - CARD_INNER_WIDTH);
        }
        EndRow(console);
    }
    WriteRowOfEveryCard(console, cards, CARD_ROWS - 1);
}
