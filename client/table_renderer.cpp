/*
 * Draws one snapshot on the standard console, from top to bottom. ShowTable first asks whether the
 * window is too narrow and then writes a single line instead. Otherwise it splits the top cards
 * into fruit and count arrays for TablePicture and lays the score entries out two to a line,
 * padding the first.
 */
#include "client/table_renderer.h"

#include "client/score_entry.h"
#include "client/table_picture.h"
#include "platform/console/console.h"
#include "text/column_wrap.h"

static_assert(TABLE_CARDS == SNAPSHOT_SLOTS, "one card per snapshot slot");

namespace {

const char* const RULE = "===============================================================================";

// The second entry of a score line starts at column 41 while names and numbers
// stay short: the first entry is 15 columns plus its name and extra digits.
constexpr size_t SCORE_COLUMN_BUDGET = 26;

size_t ExtraDigits(const PlayerSnapshot& player) {
    // Each true comparison counts as 1, for a digit beyond the first: 12 wins, 3 losses and 14
    // cards give 2.
    return (player.wins >= 10) + (player.wins >= 100) + (player.losses >= 10) + (player.losses >= 100) +
           (player.handCount >= 10);
}

void WriteSpaces(Console& console, size_t count) {
    for (size_t i = 0; i < count; ++i) console.Write(" ", 1);
}

void WriteScoreGap(Console& console, const PlayerSnapshot& player) {
    size_t used = FieldLength(player.name, NAME_SIZE) + ExtraDigits(player);
    // A name of length 6 with one extra digit uses 7 and gets 19 spaces. The test also keeps the
    // unsigned subtraction from wrapping when the entry fills the budget.
    if (used < SCORE_COLUMN_BUDGET) WriteSpaces(console, SCORE_COLUMN_BUDGET - used);
}

void WriteScoreBlock(Console& console, const PlayerSnapshot (&players)[SNAPSHOT_SLOTS]) {
    for (int i = 0; i < SNAPSHOT_SLOTS; ++i) {
        WriteScoreEntry(console, players[i]);
        if (i % 2 == 0) WriteScoreGap(console, players[i]);
        // Only the first line is ended here; ShowTable ends the second.
        if (i == 1) console.Write("\n");
    }
}

// In place of a picture that a narrower window would tear apart.
void SayTableNeedsColumns(int columns) {
    std::string line = "\r알림 : 창의 너비가 " + std::to_string(ColumnWrap::COLUMNS) +
                       "칸 이상이어야 탁자를 그릴 수 있습니다 (지금 " + std::to_string(columns) + "칸)";
    StandardConsole().WriteLine(line.c_str());
}

}  // namespace

void ShowTable(const GameMessage& snapshot) {
    int columns = 0;
    if (StandardConsole().NarrowWindow(columns)) {
        SayTableNeedsColumns(columns);
        return;
    }
    int32_t fruits[TABLE_CARDS];
    int32_t counts[TABLE_CARDS];
    for (int i = 0; i < TABLE_CARDS; ++i) {
        fruits[i] = snapshot.players[i].topFruit;
        counts[i] = snapshot.players[i].topCount;
    }
    Console& console = StandardConsole();
    console.WriteLine(RULE);
    // The constructor draws the glyphs from these arrays, and Print needs the same ones again to
    // choose the colours.
    TablePicture picture(fruits, counts);
    picture.Print(fruits, counts);
    console.WriteLine(RULE);
    WriteScoreBlock(console, snapshot.players);
    console.Write("\r\n");
    console.WriteLine(RULE);
}
