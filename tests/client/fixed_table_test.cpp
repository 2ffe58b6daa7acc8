// The table of the fixed area: names over the cards, the own seat and the
// turn marked, the plain console's score block, a status row; never wider than
// the 80 columns it is drawn for, whatever the names.
#include "client/fixed_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/table_news.h"
#include "platform/screen/fixed_area_text.h"
#include "shared/game_notices.h"
#include "shared/table_rules.h"

namespace {

constexpr int OWN = 11;
constexpr int TURN = 14;
constexpr TableMarks::Face QUIET{false, 0};
constexpr TableMarks::Face RINGING{true, 0};

// Four seated players with 14 cards each. Seat i shows fruit i + 1 with count i + 1, so a card
// drawn under the wrong name can be told apart: the third seat shows three of fruit 3.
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

GameMessage Notice(const char* text) {
    GameMessage notice = MakeMessage(MSG_NOTICE);
    std::strcpy(notice.text, text);
    return notice;
}

// News of a dealt table whose turn was announced for `turnName` (none when empty).
TableNews DealtNews(const char* turnName) {
    // The turn is not a field these tests set in the snapshot; TableNews learns it from the
    // wording of the notice. That wording, with the space before 님, therefore has to match what
    // TableNews looks for.
    TableNews news;
    news.Note(Snapshot());
    if (turnName[0] != '\0') news.Note(Notice((std::string(turnName) + " 님의 차례입니다").c_str()));
    return news;
}

// Joins the runs and drops their attributes. In CP949 a Hangul syllable takes two bytes and two
// columns, so sizes and find positions in the result can be read as screen columns.
std::string RowText(const FixedAreaText::Row& row) {
    std::string text;
    for (const FixedAreaText::Run& run : row) text += run.bytes;
    return text;
}

// The attribute of the run that holds `part`; -1 when none does.
int AttributeOf(const FixedAreaText::Row& row, const std::string& part) {
    // The part has to lie within one run: text split over two runs counts as not found. The first
    // match wins, so a repeated name reports its leftmost run.
    for (const FixedAreaText::Run& run : row)
        if (run.bytes.find(part) != std::string::npos) return run.attribute;
    return -1;
}

TEST(FixedTable, NamesStandOverTheirCardsWithTheOwnSeatAndTheTurnMarked) {
    FixedAreaText text;
    ComposeFixedTable(Snapshot(), "영희", DealtNews("민수"), QUIET, text);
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

// A departure the game outlives (a player who waited, or one already out)
// leaves the turn where it is; a stopped game has no turn.
TEST(FixedTable, TheTurnMarkGoesWithAStoppedGameOnly) {
    GameMessage left = MakeMessage(MSG_LEFT);
    std::strcpy(left.name, "순이");
    left.playerCount = 4;
    struct Case {
        const char* what;
        std::vector<GameMessage> messages;
        bool marked;
    } cases[] = {
        {"a departure", {left}, true},
        {"a stop and its departure", {Notice("게임이 중지되었습니다"), left}, false},
    };
    for (const Case& entry : cases) {
        TableNews news = DealtNews("민수");
        for (const GameMessage& message : entry.messages) news.Note(message);
        FixedAreaText text;
        ComposeFixedTable(Snapshot(), "영희", news, QUIET, text);
        EXPECT_EQ(RowText(text.Rows()[0]).find("▶민수") != std::string::npos, entry.marked) << entry.what;
    }
}

TEST(FixedTable, LongNamesAreCutAfterAWholeCharacter) {
    GameMessage state = Snapshot();
    std::string longName;
    while (longName.size() + 2 < NAME_SIZE) longName += "가";
    longName += "z";
    for (PlayerSnapshot& player : state.players) std::strcpy(player.name, longName.c_str());
    FixedAreaText text;
    TableNews news = DealtNews("");
    GameMessage bell = MakeMessage(MSG_BELL);
    std::strcpy(bell.name, longName.c_str());
    news.Note(bell);
    news.Note(Notice((longName + "님이 이 게임에서 승리하였습니다").c_str()));
    ComposeFixedTable(state, longName.c_str(), news, QUIET, text);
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

// Before the first deal the seats are the names seen entering; the rest are
// empty seats without a score entry.
TEST(FixedTable, SeatsBeforeTheFirstDealAreThoseSeenEntering) {
    TableNews news;
    for (const char* name : {"철수", "영희", "민수"}) {
        GameMessage entered = MakeMessage(MSG_ENTERED);
        std::strcpy(entered.name, name);
        entered.playerCount = 3;
        news.Note(entered);
    }
    GameMessage left = MakeMessage(MSG_LEFT);
    std::strcpy(left.name, "영희");
    left.playerCount = 2;
    news.Note(left);
    FixedAreaText text;
    ComposeFixedTable(MakeMessage(MSG_STATE), "철수", news, QUIET, text);
    std::vector<FixedAreaText::Row> rows = text.Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(FIXED_TABLE_ROWS));
    std::string names = RowText(rows[0]);
    EXPECT_EQ(names.find("철수(나)"), 2u);
    EXPECT_EQ(names.find("민수"), 22u);
    EXPECT_EQ(names.find("(빈 자리)"), 42u);
    EXPECT_EQ(RowText(rows[16]), "[철수 : 0승0패] 0장" + std::string(22, ' ') + "[민수 : 0승0패] 0장");
    EXPECT_EQ(RowText(rows[17]), std::string(41, ' '));
    EXPECT_NE(RowText(rows[19]).find("지금 2명"), std::string::npos) << RowText(rows[19]);
}

// Each top card in words under its picture, an eliminated seat's too with
// the seat marked by its name, the ringer at once and the verdict when it
// comes, the winner kept.
TEST(FixedTable, SaysWhatHappened) {
    TableNews news = DealtNews("철수");
    news.Note(Notice("지영님이 모든 카드를 소모하여 패배하였습니다"));
    GameMessage bell = MakeMessage(MSG_BELL);
    std::strcpy(bell.name, "민수");
    news.Note(bell);
    FixedAreaText text;
    ComposeFixedTable(Snapshot(), "철수", news, RINGING, text);
    std::vector<FixedAreaText::Row> rows = text.Rows();
    std::string words = RowText(rows[14]);
    for (const char* word : {"바나나 1개", "딸기 2개", "자두 3개", "라임 4개"})
        EXPECT_NE(words.find(word), std::string::npos) << words;
    EXPECT_EQ(words.find("탈락"), std::string::npos) << words;
    std::string names = RowText(rows[0]);
    EXPECT_EQ(names.find("지영 탈락"), 62u) << names;
    EXPECT_EQ(AttributeOf(rows[0], " 탈락"), 8);
    EXPECT_EQ(RowText(rows[19]).find(" 땡! 민수님이 종을 쳤습니다"), 0u) << RowText(rows[19]);

    news.Note(Notice("민수님이 이겼습니다. 7장의 카드를 가져갑니다"));
    news.Note(Notice("철수님이 이 게임에서 승리하였습니다"));
    news.Note(MakeMessage(MSG_NEW_GAME));
    FixedAreaText after;
    ComposeFixedTable(Snapshot(), "철수", news, RINGING, after);
    std::string newsRow = RowText(after.Rows()[19]);
    EXPECT_NE(newsRow.find("지난 게임 승자: 철수"), std::string::npos) << newsRow;
    EXPECT_EQ(newsRow.find("땡!"), std::string::npos) << "a new game forgets the last ring";
    EXPECT_EQ(RowText(after.Rows()[0]).find("탈락"), std::string::npos) << "and who was out";

    // The verdict in the messages' own words.
    const struct {
        const char* notice;
        const char* verdict;
    } verdicts[] = {
        {"민수님이 이겼습니다. 7장의 카드를 가져갑니다", "민수님이 종을 쳤습니다: 카드 7장을 가져갑니다"},
        {"합이 5개인 과일이 없습니다. 민수님의 패가 늘어납니다", "민수님이 종을 쳤습니다: 합이 5개인 과일이 없습니다"},
    };
    for (const auto& told : verdicts) {
        TableNews ringing = DealtNews("");
        ringing.Note(bell);
        ringing.Note(Notice(told.notice));
        FixedAreaText verdict;
        ComposeFixedTable(Snapshot(), "철수", ringing, QUIET, verdict);
        EXPECT_NE(RowText(verdict.Rows()[19]).find(told.verdict), std::string::npos) << RowText(verdict.Rows()[19]);
    }
}

// The last winner at the row's end beside a ring and its verdict: both stay
// readable, the ring's words cut short with "…" where they would run into
// the winner's, at least a space between them.
TEST(FixedTable, NewsRowKeepsTheRingAndTheWinnerApart) {
    const std::string missed = "님이 종을 쳤습니다: 합이 5개인 과일이 없습니다";
    const struct {
        const char* ringer;
        const char* winner;
        std::string left;  // the row's text before the winner, spaces around it left out
        const char* right;
    } cases[] = {
        {"영희", "철수", "땡! 영희" + missed, "지난 게임 승자: 철수"},
        {"가나다라마바사아", "철수", "땡! 가나다라마바사아님이 종을 쳤습니다: 합이 5개인 …",
         "지난 게임 승자: 철수"},
        {"가나다라마바사아", "자차카타파하", "땡! 가나다라마바사아님이 종을 쳤습니다: 합이 …",
         "지난 게임 승자: 자차카타파하"},
        {"민수", "가나다라마바사아", "땡! 민수님이 종을 쳤습니다: 합이 5개인 과일이 …", "지난 게임 승자: 가나다라마바"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.left);
        TableNews news = DealtNews("");
        news.Note(Notice((std::string(test.winner) + "님이 이 게임에서 승리하였습니다").c_str()));
        GameMessage bell = MakeMessage(MSG_BELL);
        std::strcpy(bell.name, test.ringer);
        news.Note(bell);
        news.Note(Notice((std::string("합이 5개인 과일이 없습니다. ") + test.ringer + "님의 패가 늘어납니다").c_str()));
        FixedAreaText text;
        ComposeFixedTable(Snapshot(), "철수", news, RINGING, text);
        std::string row = RowText(text.Rows()[19]);
        EXPECT_LE(row.size(), 80u) << row;
        std::string right = test.right;
        ASSERT_GE(row.size(), right.size());
        EXPECT_EQ(row.substr(row.size() - right.size()), right) << row;
        std::string left = row.substr(0, row.size() - right.size());
        ASSERT_GE(left.size(), 2u);
        EXPECT_EQ(left.back(), ' ') << "a space before the winner: " << row;
        size_t start = left.find_first_not_of(' ');
        size_t end = left.find_last_not_of(' ');
        EXPECT_EQ(left.substr(start, end - start + 1), test.left) << row;
        EXPECT_EQ(AttributeOf(text.Rows()[19], "…"), test.left.find("…") == std::string::npos ? -1 : 14);
    }
}

// The bell's mark and the countdown stand from their arrival as long as the
// plain console's pauses would; a second bell or deal meanwhile joins the
// one that stands, and the next change is always the one the face shows.
TEST(TableMarks, StandAsLongAsThePlainConsolesPausesFromTheirArrival) {
    using std::chrono::milliseconds;
    const TableMarks::Clock::time_point start;
    TableMarks marks;
    marks.Note(MakeMessage(MSG_BELL), start);
    marks.Note(MakeMessage(MSG_BELL), start + milliseconds(3000));  // joins the ring
    marks.Note(MakeMessage(MSG_CHAT), start + milliseconds(3100));
    marks.Note(MakeMessage(MSG_NEW_GAME), start + milliseconds(3200));
    marks.Note(MakeMessage(MSG_NEW_GAME), start + milliseconds(5000));  // joins the countdown
    struct {
        int at;  // milliseconds from the first bell
        bool ringing;
        int secondsLeft;
        int nextChange;  // -1: none
    } const cases[] = {
        {3200, true, 5, 3500},  {3499, true, 5, 3500},  {3500, false, 5, 4200}, {4199, false, 5, 4200},
        {4200, false, 4, 5200}, {7500, false, 1, 8200}, {8199, false, 1, 8200}, {8200, false, 0, -1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.at);
        TableMarks::Clock::time_point now = start + milliseconds(test.at);
        TableMarks::Face face = marks.FaceAt(now);
        EXPECT_EQ(face.ringing, test.ringing);
        EXPECT_EQ(face.secondsLeft, test.secondsLeft);
        TableMarks::Clock::time_point change;
        ASSERT_EQ(marks.NextChange(now, change), test.nextChange >= 0);
        if (test.nextChange >= 0) {
            EXPECT_EQ(change, start + milliseconds(test.nextChange));
        }
    }
    marks.Note(MakeMessage(MSG_BELL), start + milliseconds(9000));
    EXPECT_TRUE(marks.FaceAt(start + milliseconds(9000)).ringing) << "a bell after the ring rings anew";
}

// The news row shows the bell's mark only while it stands, and the
// countdown where no ring has been told since the deal.
TEST(FixedTable, NewsRowShowsTheMarksAsTheyStand) {
    GameMessage bell = MakeMessage(MSG_BELL);
    std::strcpy(bell.name, "민수");
    TableNews rung = DealtNews("");
    rung.Note(bell);
    struct {
        const char* what;
        const TableNews news;
        TableMarks::Face marks;
        const char* row;  // how the row starts
    } const cases[] = {
        {"ringing", rung, {true, 0}, " 땡! 민수님이 종을 쳤습니다"},
        {"rung", rung, {false, 0}, " 민수님이 종을 쳤습니다"},
        {"a ring during the countdown", rung, {false, 3}, " 민수님이 종을 쳤습니다"},
        {"counting", DealtNews("철수"), {false, 5}, " 5초 후 게임을 시작합니다"},
        {"the last second", DealtNews("철수"), {false, 1}, " 1초 후 게임을 시작합니다"},
        {"dealt", DealtNews("철수"), {false, 0}, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        FixedAreaText text;
        ComposeFixedTable(Snapshot(), "철수", test.news, test.marks, text);
        std::string row = RowText(text.Rows()[19]);
        EXPECT_EQ(row.substr(0, std::strlen(test.row)), test.row);
        EXPECT_EQ(row.find("초 후") != std::string::npos, std::strstr(test.row, "초 후") != nullptr) << row;
        EXPECT_EQ(row.find("땡!") != std::string::npos, test.marks.ringing) << row;
    }
}


// Per fruit, the counts the words row shows; -1 for a card's words it cannot read.
FruitTotals TotalsInWords(const std::string& words) {
    const char* fruits[] = {"바나나", "딸기", "자두", "라임"};
    FruitTotals totals{};
    for (int card = 0; card < 4; ++card) {
        std::string inner = words.substr(card * 20 + 2, 16);
        size_t start = inner.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        std::string word = inner.substr(start, inner.find_last_not_of(' ') + 1 - start);
        int fruit = 0;
        while (fruit < 4 && word.rfind(std::string(fruits[fruit]) + " ", 0) != 0) ++fruit;
        if (fruit == 4) return FruitTotals{-1};
        totals[fruit + 1] += std::atoi(word.c_str() + std::strlen(fruits[fruit]) + 1);
    }
    return totals;
}

// Whatever seats are out, and whatever their top cards, the words add up to
// a five exactly when the server's rule finds one in the snapshot: a person
// reading the words rings on the fives the server pays.
TEST(FixedTable, TheFivesInWordsAreTheFivesTheServerJudges) {
    struct Case {
        const char* what;
        int fruits[4];
        int counts[4];
        bool out[4];
    };
    const Case cases[] = {
        {"an out seat's card completes the five", {1, 2, 1, 3}, {2, 2, 3, 1}, {false, false, true, false}},
        {"an out seat's card makes five six", {1, 1, 2, 4}, {5, 1, 2, 2}, {false, true, false, false}},
        {"three out, their cards still count", {4, 4, 4, 2}, {1, 1, 3, 5}, {true, true, true, false}},
        {"an out seat with no card", {2, 0, 2, 3}, {4, 0, 1, 2}, {false, true, false, false}},
        {"nobody out, no five", {1, 2, 3, 4}, {4, 4, 4, 4}, {false, false, false, false}},
    };
    const char* names[4] = {"철수", "영희", "민수", "지영"};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        GameMessage state = Snapshot();
        TableNews news = DealtNews("철수");
        FruitTotals served{};
        for (int i = 0; i < 4; ++i) {
            state.players[i].topFruit = test.fruits[i];
            state.players[i].topCount = test.counts[i];
            AddTopCard(served, test.fruits[i], test.counts[i]);
            if (test.out[i]) news.Note(Notice((std::string(names[i]) + "님이 모든 카드를 소모하여 패배하였습니다").c_str()));
        }
        FixedAreaText text;
        ComposeFixedTable(state, "철수", news, QUIET, text);
        FruitTotals read = TotalsInWords(RowText(text.Rows()[14]));
        EXPECT_EQ(read, served) << RowText(text.Rows()[14]);
        EXPECT_EQ(AddsUpToFive(read), AddsUpToFive(served));
        std::string nameRow = RowText(text.Rows()[0]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(nameRow.substr(i * 20, 20).find(" 탈락") != std::string::npos, test.out[i]) << nameRow;
    }
}

// However many out notices a server sends, and whoever they name, the client
// keeps the newest four names, each once: strangers named after the seats push
// the seats' marks out, the seats named after strangers are marked, and one
// seat named over and over pushes nobody out.
TEST(FixedTable, OutNoticesKeepOnlyTheNewestFourNames) {
    struct Case {
        const char* what;
        std::vector<std::string> named;  // in arrival order
        bool out[4];
    };
    const char* seats[4] = {"철수", "영희", "민수", "지영"};
    std::vector<std::string> strangers;
    for (int i = 0; i < 50000; ++i) strangers.push_back("손님" + std::to_string(i));
    auto then = [](std::vector<std::string> first, const std::vector<std::string>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    std::vector<std::string> oneSeatOverAndOver(50000, "철수");
    const Case cases[] = {
        {"the seats, then strangers", then({"철수", "영희", "민수", "지영"}, strangers), {false, false, false, false}},
        {"strangers, then the seats", then(strangers, {"철수", "영희", "민수", "지영"}), {true, true, true, true}},
        {"a fifth name drops the oldest", {"철수", "영희", "민수", "지영", "손님"}, {false, true, true, true}},
        {"one seat over and over, then the others",
         then(oneSeatOverAndOver, {"영희", "민수", "지영"}), {true, true, true, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TableNews news = DealtNews("");
        for (const std::string& name : test.named) news.Note(Notice((name + OUT_NOTICE_END).c_str()));
        FixedAreaText text;
        ComposeFixedTable(Snapshot(), "", news, QUIET, text);
        std::string nameRow = RowText(text.Rows()[0]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(nameRow.substr(i * 20, 20).find(" 탈락") != std::string::npos, test.out[i])
                << seats[i] << ": " << nameRow;
    }
}

// The own seat out, with the longest name: both marks fit the card's width
// and the name is cut instead.
TEST(FixedTable, OwnSeatOutKeepsBothMarksWithinItsCard) {
    GameMessage state = Snapshot();
    std::strcpy(state.players[1].name, "가나다라마바사아자차카타파하");
    TableNews news = DealtNews("");
    news.Note(Notice("가나다라마바사아자차카타파하님이 모든 카드를 소모하여 패배하였습니다"));
    FixedAreaText text;
    ComposeFixedTable(state, "가나다라마바사아자차카타파하", news, QUIET, text);
    std::string names = RowText(text.Rows()[0]);
    size_t own = names.find("(나) 탈락");
    ASSERT_NE(own, std::string::npos) << names;
    EXPECT_LE(own + std::strlen("(나) 탈락"), 40u) << names;
    EXPECT_EQ(names.find("민수"), 42u) << names;
}

// A snapshot carrying the count of players is the seats a hosting server
// tells the one who just joined: before any deal its names are the seats at
// once, the count the news row's; who comes and goes after that moves them.
// One told while a game is in play shows that game as it is.
TEST(FixedTable, SeatsToldOnEntryStandAtOnce) {
    TableNews news;
    GameMessage entered = MakeMessage(MSG_ENTERED);
    std::strcpy(entered.name, "민수");
    entered.playerCount = 3;
    news.Note(entered);
    GameMessage seats = MakeMessage(MSG_STATE);
    const char* seated[3] = {"철수", "영희", "민수"};
    for (int i = 0; i < 3; ++i) std::strcpy(seats.players[i].name, seated[i]);
    seats.players[0].wins = 2;
    MarkAsSeatsTold(seats, 3);
    news.Note(seats);
    FixedAreaText text;
    ComposeFixedTable(seats, "민수", news, QUIET, text);
    std::string names = RowText(text.Rows()[0]);
    EXPECT_EQ(names.find("철수"), 2u) << names;
    EXPECT_EQ(names.find("영희"), 22u) << names;
    EXPECT_EQ(names.find("민수(나)"), 42u) << names;
    EXPECT_EQ(names.find("(빈 자리)"), 62u) << names;
    EXPECT_EQ(RowText(text.Rows()[16]).find("[철수 : 2승0패] 0장"), 0u) << RowText(text.Rows()[16]);
    EXPECT_NE(RowText(text.Rows()[19]).find("지금 3명"), std::string::npos) << RowText(text.Rows()[19]);

    GameMessage left = MakeMessage(MSG_LEFT);
    std::strcpy(left.name, "영희");
    left.playerCount = 2;
    news.Note(left);
    std::strcpy(entered.name, "지영");
    news.Note(entered);
    FixedAreaText moved;
    ComposeFixedTable(seats, "민수", news, QUIET, moved);
    names = RowText(moved.Rows()[0]);
    EXPECT_EQ(names.find("민수(나)"), 22u) << names;
    EXPECT_EQ(names.find("지영"), 42u) << names;
    EXPECT_EQ(names.find("영희"), std::string::npos) << "the seat left is not shown from the told snapshot";

    TableNews inPlay;
    GameMessage game = Snapshot();
    MarkAsSeatsTold(game, 5);
    inPlay.Note(game);
    EXPECT_TRUE(inPlay.Dealt());
    FixedAreaText table;
    ComposeFixedTable(game, "순이", inPlay, QUIET, table);
    EXPECT_NE(RowText(table.Rows()[14]).find("라임 4개"), std::string::npos) << RowText(table.Rows()[14]);
    EXPECT_EQ(RowText(table.Rows()[0]).find("(빈 자리)"), std::string::npos) << RowText(table.Rows()[0]);
}

}  // namespace
