// The table of the fixed area: names over the cards, the own seat and the
// turn marked, the score block of the design, a status row; never wider than
// the 80 columns it is drawn for, whatever the names.
#include "client/fixed_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/screen/fixed_area_text.h"

namespace {

constexpr int OWN = 11;
constexpr int TURN = 14;

GameMessage Snapshot() {
    GameMessage state = MakeMessage(MSG_STATE);
    const char* names[4] = {"철수", "영희", "민수", "지영"};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(state.players[i].name, names[i]);
        state.players[i].handCount = 14;
        state.players[i].topFruit = i + 1;
        state.players[i].topCount = i + 1;
    }
    return state;
}

std::string RowText(const FixedAreaText::Row& row) {
    std::string text;
    for (const FixedAreaText::Run& run : row) text += run.bytes;
    return text;
}

// The attribute of the run that holds `part`; -1 when none does.
int AttributeOf(const FixedAreaText::Row& row, const std::string& part) {
    for (const FixedAreaText::Run& run : row)
        if (run.bytes.find(part) != std::string::npos) return run.attribute;
    return -1;
}

TEST(FixedTable, NamesStandOverTheirCardsWithTheOwnSeatAndTheTurnMarked) {
    FixedAreaText text;
    ComposeFixedTable(Snapshot(), "영희", "민수", text);
    std::vector<FixedAreaText::Row> rows = text.Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(FIXED_TABLE_ROWS));
    for (const FixedAreaText::Row& row : rows) EXPECT_LE(RowText(row).size(), 80u) << RowText(row);

    std::string names = RowText(rows[0]);
    EXPECT_EQ(names.find("철수"), 2u);
    EXPECT_EQ(names.find("영희(나)"), 22u);
    EXPECT_EQ(names.find("▶민수"), 40u);
    EXPECT_EQ(names.find("지영"), 62u);
    EXPECT_EQ(AttributeOf(rows[0], "영희"), OWN);
    EXPECT_EQ(AttributeOf(rows[0], "▶"), TURN);
    EXPECT_EQ(AttributeOf(rows[0], "철수"), 7);

    // The own card's frame, and only it, in the own colour.
    EXPECT_EQ(RowText(rows[1]).size(), 80u);
    int ownFrames = 0;
    for (const FixedAreaText::Run& run : rows[2]) ownFrames += run.attribute == OWN;
    EXPECT_EQ(ownFrames, 2) << "left and right border of the second card";

    EXPECT_EQ(RowText(rows[16]), "[철수 : 0승0패] 14장" + std::string(21, ' ') + "[영희 : 0승0패] 14장");
    EXPECT_EQ(AttributeOf(rows[16], "영희"), OWN);
    EXPECT_EQ(AttributeOf(rows[16], "철수"), 7);
    EXPECT_EQ(RowText(rows[17]).find("[지영 : 0승0패] 14장"), 41u);
    EXPECT_EQ(RowText(rows[18]).size(), 80u);
    EXPECT_NE(RowText(rows[18]).find("Ctrl-D 나가기"), std::string::npos);
}

TEST(FixedTable, LongNamesAreCutAfterAWholeCharacter) {
    GameMessage state = Snapshot();
    std::string longName;
    while (longName.size() + 2 < NAME_SIZE) longName += "가";
    longName += "z";
    for (PlayerSnapshot& player : state.players) std::strcpy(player.name, longName.c_str());
    FixedAreaText text;
    ComposeFixedTable(state, longName.c_str(), "", text);
    for (const FixedAreaText::Row& row : text.Rows()) {
        std::string shown = RowText(row);
        EXPECT_LE(shown.size(), 80u) << shown;
        for (const FixedAreaText::Run& run : row) {
            size_t pairs = 0;
            for (unsigned char byte : run.bytes) pairs += byte >= 0x80;
            EXPECT_EQ(pairs % 2, 0u) << "no half character in " << run.bytes;
        }
    }
}

TEST(FixedTable, EmptySeatsBeforeAnySnapshot) {
    GameMessage empty = MakeMessage(MSG_STATE);
    FixedAreaText text;
    ComposeFixedTable(empty, "", "", text);
    std::vector<FixedAreaText::Row> rows = text.Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(FIXED_TABLE_ROWS));
    EXPECT_EQ(RowText(rows[0]), std::string(80, ' '));
    EXPECT_EQ(RowText(rows[16]), "[ : 0승0패] 0장" + std::string(26, ' ') + "[ : 0승0패] 0장");
}

}  // namespace
