#include "bot/bot_brain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/join_notices.h"
#include "tests/bot/bot_test_tables.h"

namespace {

const char ME[] = "철수";

GameMessage Bell(const char* ringer) {
    GameMessage bell = MakeMessage(MSG_BELL);
    CopyField(bell.name, NAME_SIZE, ringer, NAME_SIZE);
    return bell;
}

// One table shown to a new brain, and whether it should ring; `what` names the case when the
// expectation fails.
struct RingCase {
    const char* what;
    GameMessage table;
    bool rings;
};

class RingDecision : public testing::TestWithParam<RingCase> {};

// How the tops add up is the shared rule's own table; these are the snapshots
// the bot reads it from, and when the bot holds back.
TEST_P(RingDecision, RingsOnAFiveItCanRingOn) {
    BotBrain brain(ME);
    brain.Observe(GetParam().table);
    EXPECT_EQ(brain.Wants(BOT_ACTION_RING), GetParam().rings) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RingDecision,
    testing::Values(
        RingCase{"green five on another's pile", Table({{ME, 3, 0, 0}, {"B", 10, 4, 5}, {"C", 0, 0, 0}, {"D", 9, 0, 0}}), true},
        RingCase{"an eliminated player's top counts", Table({{ME, 12, 3, 3}, {"B", 0, 3, 2}, {"C", 9, 0, 0}, {"D", 8, 0, 0}}), true},
        RingCase{"nothing face up", Table({{ME, 14, 0, 0}, {"B", 14, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}}), false},
        RingCase{"a five while the bot is out of cards", Table({{ME, 0, 2, 5}, {"B", 20, 0, 0}, {"C", 20, 0, 0}, {"D", 16, 0, 0}}), false},
        RingCase{"the tops of every seat add up", Table({{ME, 10, 1, 2}, {"B", 10, 1, 1}, {"C", 10, 2, 4}, {"D", 10, 1, 2}}), true},
        RingCase{"a six, which a person may take for a five", Table({{ME, 10, 1, 2}, {"B", 10, 1, 2}, {"C", 10, 1, 2}, {"D", 10, 2, 3}}), false},
        RingCase{"a five at a table the bot does not sit at", Table({{"A", 10, 2, 5}, {"B", 10, 0, 0}, {"C", 10, 0, 0}, {"D", 10, 0, 0}}), false}));

struct TurnCase {
    const char* notice;
    bool flips;
};

class TurnDecision : public testing::TestWithParam<TurnCase> {};

// How a turn notice reads is the shared reader's own table; these are the
// names the bot takes for its own.

TEST_P(TurnDecision, FlipsOnlyWhenTheTurnNoticeNamesIt) {
    BotBrain brain(ME);
    // The table has to come first, because a turn notice without one brings no flip. 김철수 sits here
    // because that name ends with the bot's own: comparing only the end of the name would make the
    // bot flip in another player's turn.
    brain.Observe(Table({{ME, 14, 0, 0}, {"김철수", 14, 0, 0}, {"C", 14, 0, 0}, {"D", 14, 0, 0}}));
    brain.Observe(Notice(GetParam().notice));
    EXPECT_EQ(brain.Wants(BOT_ACTION_FLIP), GetParam().flips) << GetParam().notice;
}

INSTANTIATE_TEST_SUITE_P(Notices, TurnDecision,
                         testing::Values(TurnCase{"철수 님의 차례입니다", true},
                                         TurnCase{"김철수 님의 차례입니다", false},
                                         TurnCase{" 님의 차례입니다", false},
                                         TurnCase{"철수님이 이 게임에서 승리하였습니다", false}));

TEST(BotBrain, TellsTheNoticesItActsOnFromTheRest) {
    struct {
        GameMessage message;
        BotNotice notice;
    } cases[] = {
        {Notice("철수 님의 차례입니다"), BOT_NOTICE_TURN},
        {Notice("영희 님의 차례입니다"), BOT_NOTICE_TURN},
        {Notice("영희님이 이 게임에서 승리하였습니다"), BOT_NOTICE_GAME_WON},
        {Notice("게임이 중지되었습니다"), BOT_NOTICE_GAME_STOPPED},
        {Notice("영희님이 모든 카드를 소모하여 패배하였습니다"), BOT_NOTICE_OTHER},
        {Notice("영희님이 이겼습니다. 7장의 카드를 가져갑니다"), BOT_NOTICE_OTHER},
        {Notice("처음 보는 알림"), BOT_NOTICE_OTHER},
        {MakeMessage(MSG_CHAT), BOT_NOTICE_NONE},
        {MakeMessage(static_cast<MessageType>(99)), BOT_NOTICE_NONE},
    };
    for (const auto& entry : cases) {
        BotBrain brain(ME);
        EXPECT_EQ(brain.Observe(entry.message), entry.notice) << entry.message.text;
    }
}

TEST(BotBrain, ANoticeFilledToTheLastByteIsReadWithinItsField) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 14, 0, 0}}));
    GameMessage notice = MakeMessage(MSG_NOTICE);
    // Neither field keeps a zero byte, so reading has to stop at the field's width. In the record
    // `text` directly follows `name`, and an unbounded read of the name would run on into it.
    std::memset(notice.text, 'x', TEXT_SIZE);
    std::memset(notice.name, 'y', NAME_SIZE);
    EXPECT_EQ(brain.Observe(notice), BOT_NOTICE_OTHER);
    EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP));
}

TEST(BotBrain, FlipsOncePerTurnNotice) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 14, 0, 0}, {"B", 14, 0, 0}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    // Sending the flip uses up the turn. The table that shows the result, with the hand down from
    // 14 to 13, must not bring the wish back; the next notice naming the bot does.
    brain.Sent(BOT_ACTION_FLIP);
    EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP));
    brain.Observe(Table({{ME, 13, 1, 1}, {"B", 14, 0, 0}}));
    EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP));
    brain.Observe(Notice("B 님의 차례입니다"));
    brain.Observe(Table({{ME, 13, 1, 1}, {"B", 13, 2, 1}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    EXPECT_TRUE(brain.Wants(BOT_ACTION_FLIP));
}

TEST(BotBrain, ATurnNoticeForSomebodyElseTakesBackAFlipNotYetSent) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 14, 0, 0}, {"B", 14, 0, 0}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    // The newer notice replaces the older one, so a flip still held back is not sent in another
    // player's turn.
    brain.Observe(Notice("B 님의 차례입니다"));
    EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP));
}

TEST(BotBrain, RingsOnceOnTheSameFiveAndAgainOnTheNextOne) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}}));
    // Marks the yellow 2 + 3 as answered, so the same five is not rung on twice.
    brain.Sent(BOT_ACTION_RING);
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
    // Somebody else's flip keeps the yellow five on the table.
    brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}, {"C", 9, 2, 1}}));
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
    // The piles are gone and no five is left. The green five that follows therefore counts as a
    // new one, although the bot has already rung once.
    brain.Observe(Table({{ME, 30, 0, 0}, {"B", 10, 0, 0}, {"C", 9, 0, 0}}));
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
    brain.Observe(Table({{ME, 29, 4, 5}, {"B", 10, 0, 0}, {"C", 9, 0, 0}}));
    EXPECT_TRUE(brain.Wants(BOT_ACTION_RING));
}

TEST(BotBrain, ATableThatChangedBeforeTheRingWentOutIsNotRungOn) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}}));
    // ASSERT ends the test here if the ring was never wanted; otherwise the last expectation could
    // pass without showing that the new table withdrew it.
    ASSERT_TRUE(brain.Wants(BOT_ACTION_RING));
    // A quicker player took the piles.
    brain.Observe(Table({{ME, 10, 0, 0}, {"B", 15, 0, 0}}));
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
}

TEST(BotBrain, AfterRingingItWaitsForTheRingsAnswer) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    ASSERT_TRUE(brain.Wants(BOT_ACTION_FLIP));
    brain.Sent(BOT_ACTION_RING);
    EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP));
    brain.Observe(Bell(ME));
    brain.Observe(Table({{ME, 12, 0, 0}, {"B", 10, 0, 0}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    EXPECT_TRUE(brain.Wants(BOT_ACTION_FLIP));
}

TEST(BotBrain, AStoppedOrNewGameLeavesNothingToDoUntilTheNextDeal) {
    for (MessageType ending : {MSG_NOTICE, MSG_NEW_GAME}) {
        BotBrain brain(ME);
        brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}}));
        brain.Observe(Notice("철수 님의 차례입니다"));
        // Both endings must clear the pending flip and the pending ring, though one arrives as a
        // notice text and the other as a message type.
        brain.Observe(ending == MSG_NOTICE ? Notice("게임이 중지되었습니다") : MakeMessage(MSG_NEW_GAME));
        EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP)) << ending;
        EXPECT_FALSE(brain.Wants(BOT_ACTION_RING)) << ending;
        // The old table must be forgotten too: if it were still remembered, this notice would make
        // the bot flip before the next deal.
        brain.Observe(Notice("철수 님의 차례입니다"));
        EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP)) << "a turn without a table " << ending;
    }
}

// A table that cannot deal the next game (a seat left during the last one)
// says nothing after the winner: the turn told last is over with the game,
// also for a flip that went unanswered then.
TEST(BotBrain, AWonGameEndsTheTurnToldLast) {
    for (bool flipSent : {false, true}) {
        BotBrain brain(ME);
        brain.Observe(Table({{ME, 10, 1, 2}, {"B", 0, 1, 1}}));
        brain.Observe(Notice("철수 님의 차례입니다"));
        if (flipSent) brain.Sent(BOT_ACTION_FLIP);
        brain.Observe(Notice("철수님이 이 게임에서 승리하였습니다"));
        brain.AnswerOverdue();
        EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP)) << flipSent;
    }
}

// The server's word that only its computer players hold cards holds for the
// game it was said in, and for none before its table was seen.
TEST(BotBrain, PlaysAmongComputersFromTheServersWordToTheGamesEnd) {
    const char* const among = "카드를 가진 사람이 없어 컴퓨터 플레이어끼리 빨리 끝냅니다";
    struct Case {
        const char* what;
        GameMessage ending;
    } cases[] = {{"a new game", MakeMessage(MSG_NEW_GAME)}, {"a stopped game", Notice("게임이 중지되었습니다")}};
    for (const Case& entry : cases) {
        BotBrain brain(ME);
        brain.Observe(Notice(among));
        EXPECT_FALSE(brain.AmongComputers()) << "no table seen yet";
        brain.Observe(Table({{ME, 10, 1, 2}, {"B", 0, 1, 3}}));
        EXPECT_FALSE(brain.AmongComputers());
        brain.Observe(Notice(among));
        EXPECT_TRUE(brain.AmongComputers());
        brain.Observe(Table({{ME, 9, 2, 2}, {"B", 0, 1, 3}}));
        brain.Observe(Notice("철수 님의 차례입니다"));
        EXPECT_TRUE(brain.AmongComputers()) << "the game goes on";
        brain.Observe(entry.ending);
        EXPECT_FALSE(brain.AmongComputers()) << entry.what;
    }
}

// Builds a message that carries nothing but its type and the number of registered players, which
// the brain reports through Registered.
GameMessage Count(MessageType type, int playerCount) {
    GameMessage message = MakeMessage(type);
    message.playerCount = playerCount;
    return message;
}

// After a departure that leaves four registered (a fifth was waiting) the
// server deals only once some message is handled; one nudge asks for it.
TEST(BotBrain, NudgesOnceWhenAStoppedGameLeavesFourOrMoreRegistered) {
    struct Case {
        int left;
        bool nudges;
    } cases[] = {{2, false}, {3, false}, {4, true}, {5, true}};
    for (const Case& entry : cases) {
        BotBrain brain(ME);
        // Starts one above the number that will be left, as before a departure. For `left` = 4 the
        // count goes from 5 to 4 and a nudge is due; for 3 it goes from 4 to 3 and none is. The
        // check that follows shows that a high count alone, without a stopped game, asks for
        // nothing.
        brain.Observe(Count(MSG_ENTERED, entry.left + 1));
        EXPECT_FALSE(brain.Wants(BOT_ACTION_NUDGE)) << "no game was stopped";
        brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 1}}));
        brain.Observe(Notice("게임이 중지되었습니다"));
        brain.Observe(Count(MSG_LEFT, entry.left));
        EXPECT_EQ(brain.Registered(), entry.left);
        EXPECT_EQ(brain.Wants(BOT_ACTION_NUDGE), entry.nudges) << entry.left;
        if (!entry.nudges) continue;
        brain.Sent(BOT_ACTION_NUDGE);
        EXPECT_FALSE(brain.Wants(BOT_ACTION_NUDGE)) << "once";
    }
    // Here the bot never sends its nudge. The new game alone must cancel it, although four players
    // are still registered.
    BotBrain dealt(ME);
    dealt.Observe(Notice("게임이 중지되었습니다"));
    dealt.Observe(Count(MSG_LEFT, 4));
    dealt.Observe(MakeMessage(MSG_NEW_GAME));
    EXPECT_FALSE(dealt.Wants(BOT_ACTION_NUDGE)) << "somebody else's message dealt already";
}

// A near five is offered once per new table, and a misread is rung on once.
TEST(BotBrain, TakesANearFiveForAFiveOnlyWhenToldAndOnlyOnItsOwnTable) {
    // Yellow adds up to 2 + 4 = 6 in `six` and 3 + 1 = 4 in `four`, each one away from five.
    // `plain` reaches only 2. `five` has yellow 1 + 4 = 5 beside a red 4, so the real five must
    // win over the near one.
    GameMessage six = Table({{ME, 10, 1, 2}, {"B", 10, 1, 4}, {"C", 10, 2, 1}, {"D", 10, 0, 0}});
    GameMessage four = Table({{ME, 10, 1, 3}, {"B", 10, 1, 1}, {"C", 10, 2, 3}, {"D", 10, 0, 0}});
    GameMessage plain = Table({{ME, 10, 1, 1}, {"B", 10, 1, 1}, {"C", 10, 2, 1}, {"D", 10, 0, 0}});
    GameMessage five = Table({{ME, 10, 1, 1}, {"B", 10, 1, 4}, {"C", 10, 2, 4}, {"D", 10, 0, 0}});
    BotBrain brain(ME);
    for (const GameMessage* table : {&six, &four}) {
        brain.Observe(*table);
        EXPECT_TRUE(brain.SeesNearFive());
        EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
    }
    // Applies to the table seen last, `four`: its sum stays 4, yet the bot now wants to ring as if
    // it were a five.
    brain.Misread();
    EXPECT_TRUE(brain.Wants(BOT_ACTION_RING));
    brain.Sent(BOT_ACTION_RING);
    // The tops are unchanged, so the near five must not be offered again; otherwise one misread
    // could lead to ring after ring.
    brain.Observe(four);
    EXPECT_FALSE(brain.SeesNearFive()) << "the same tops again after the missed ring";
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
    brain.Observe(plain);
    EXPECT_FALSE(brain.SeesNearFive());
    brain.Observe(five);
    EXPECT_FALSE(brain.SeesNearFive()) << "a real five is no near one";
}

// A five that goes unseen is not rung on, however long it stays.
TEST(BotBrain, AnOverlookedFiveIsNotRungOn) {
    GameMessage plain = Table({{ME, 10, 1, 1}, {"B", 10, 2, 1}});
    GameMessage five = Table({{ME, 10, 1, 1}, {"B", 10, 1, 4}});
    // The added red 2 leaves yellow at 1 + 4 = 5, so this is the same five and not a new chance to
    // notice it.
    GameMessage stillFive = Table({{ME, 10, 1, 1}, {"B", 10, 1, 4}, {"C", 9, 2, 2}});
    BotBrain brain(ME);
    brain.Observe(plain);
    EXPECT_FALSE(brain.SeesNewFive());
    brain.Observe(five);
    EXPECT_TRUE(brain.SeesNewFive());
    // The turn is announced before the five is overlooked, to show that Overlook gives up the ring
    // but keeps the flip. Sending a ring, by contrast, drops both.
    brain.Observe(Notice("철수 님의 차례입니다"));
    brain.Overlook();
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
    EXPECT_TRUE(brain.Wants(BOT_ACTION_FLIP));
    brain.Observe(stillFive);
    EXPECT_FALSE(brain.SeesNewFive()) << "the same five with another card beside it";
    EXPECT_FALSE(brain.Wants(BOT_ACTION_RING));
}

// The match level learns the people's pace from the rings on fives: 영희 is a
// person, 나래 one of the computer players' names, 철수 the bot itself.
TEST(BotBrain, TellsWhoRangOnTheFive) {
    GameMessage five = Table({{ME, 10, 1, 1}, {"영희", 10, 1, 4}, {"나래", 10, 0, 0}});
    GameMessage noFive = Table({{ME, 10, 1, 1}, {"영희", 10, 1, 3}, {"나래", 10, 0, 0}});
    struct {
        const char* what;
        GameMessage table;
        GameMessage message;
        BotRinger ringer;
    } cases[] = {
        {"a person's bell", five, Bell("영희"), BOT_RINGER_PERSON},
        {"a computer player's bell", five, Bell("나래"), BOT_RINGER_COMPUTER},
        {"its own bell", five, Bell(ME), BOT_RINGER_COMPUTER},
        {"a bell on no five is no reaction", noFive, Bell("영희"), BOT_RINGER_NONE},
        {"a person's ring ignored after a won one", noFive, Notice("영희님의 종은 무시되었습니다"), BOT_RINGER_PERSON},
        {"a computer player's ring ignored", noFive, Notice("나래님의 종은 무시되었습니다"), BOT_RINGER_COMPUTER},
        {"the won ring's notice names the bell's ringer again", five,
         Notice("영희님이 이겼습니다. 7장의 카드를 가져갑니다"), BOT_RINGER_NONE},
        {"a chat", five, MakeMessage(MSG_CHAT), BOT_RINGER_NONE},
    };
    for (const auto& entry : cases) {
        BotBrain brain(ME);
        brain.Observe(entry.table);
        brain.Observe(entry.message);
        EXPECT_EQ(brain.RangOnFive(), entry.ringer) << entry.what;
        brain.Observe(MakeMessage(MSG_CHAT));
        EXPECT_EQ(brain.RangOnFive(), BOT_RINGER_NONE) << entry.what << ": only the message just taken in";
    }
}

// Only a five that a person holding cards can ring on says anything of the
// people's pace.
TEST(BotBrain, ANewFiveCountsForThePeopleOnlyWhileOneHoldsCards) {
    struct {
        const char* what;
        GameMessage five;
        bool people;
    } cases[] = {
        {"a person holds cards", Table({{"가온", 10, 1, 4}, {"영희", 3, 1, 1}, {"나래", 10, 0, 0}}), true},
        {"only computer players", Table({{"가온", 10, 1, 4}, {"다솜", 3, 1, 1}, {"나래", 10, 0, 0}}), false},
        {"the person is out", Table({{"가온", 10, 1, 4}, {"영희", 0, 1, 1}, {"나래", 10, 0, 0}}), false},
        {"the bot under a name of its own", Table({{ME, 10, 1, 4}, {"나래", 3, 1, 1}}), false},
    };
    for (const auto& entry : cases) {
        BotBrain brain(ME);
        brain.Observe(entry.five);
        EXPECT_TRUE(brain.SeesNewFive()) << entry.what;
        EXPECT_EQ(brain.PeopleSeeNewFive(), entry.people) << entry.what;
        brain.Observe(Notice("영희 님의 차례입니다"));
        EXPECT_FALSE(brain.PeopleSeeNewFive()) << entry.what << ": a notice after it shows nothing anew";
        brain.Observe(entry.five);
        EXPECT_FALSE(brain.PeopleSeeNewFive()) << entry.what << ": the same five again";
    }
}

// Before its own entry a refused name or a full table ends the bot; after
// it, the same words are somebody else's business.
TEST(BotBrain, RefusalsCountOnlyBeforeItsOwnEntry) {
    struct Case {
        const char* text;
        BotNotice before;
    } cases[] = {{JOIN_NAME_TAKEN, BOT_NOTICE_NAME_REFUSED},
                 {JOIN_NAME_BLANK, BOT_NOTICE_NAME_REFUSED},
                 {JOIN_NAME_AWAY_ELSEWHERE, BOT_NOTICE_NAME_REFUSED},
                 {JOIN_WAITING_LIST_FULL, BOT_NOTICE_TURNED_AWAY},
                 {JOIN_ADDRESS_WAITING_FULL, BOT_NOTICE_TURNED_AWAY},
                 {JOIN_TOO_MANY_TRIES, BOT_NOTICE_TURNED_AWAY},
                 {JOIN_WAITS_FOR_NEXT_GAME, BOT_NOTICE_OTHER}};
    for (const Case& entry : cases) {
        BotBrain brain(ME);
        GameMessage somebodyElse = MakeMessage(MSG_ENTERED);
        CopyField(somebodyElse.name, NAME_SIZE, "영희", NAME_SIZE);
        brain.Observe(somebodyElse);
        EXPECT_EQ(brain.Observe(Notice(entry.text)), entry.before) << entry.text;
        GameMessage mine = MakeMessage(MSG_ENTERED);
        CopyField(mine.name, NAME_SIZE, ME, NAME_SIZE);
        brain.Observe(mine);
        EXPECT_TRUE(brain.Entered());
        EXPECT_EQ(brain.Observe(Notice(entry.text)), BOT_NOTICE_OTHER) << entry.text;
    }
}


// What the server makes of a flip or a ring of the bot that holds the turn,
// as the bot sees it. A turn told to the bot again (after somebody's miss, or
// its own take that the server judged before the flip) is the turn it has
// flipped in already; a flip is answered once the turn is told to another,
// a ring by the bot's own bell relayed or ignored. The server drops a record
// beyond its allowance without a word, and such a record must not cost the
// turn, or the table waits for that bot for good.
TEST(BotBrain, AFlipOrARingWaitsForItsAnswerAndKeepsTheTurnWhenNoneComes) {
    const GameMessage five = Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}});
    const GameMessage flipped = Table({{ME, 9, 2, 1}, {"B", 10, 1, 3}});
    const GameMessage taken = Table({{ME, 10, 0, 0}, {"B", 12, 0, 0}});
    const GameMessage tookMine = Table({{ME, 12, 0, 0}, {"B", 10, 0, 0}});
    const GameMessage myTurn = Notice("철수 님의 차례입니다");
    const GameMessage theirTurn = Notice("B 님의 차례입니다");
    const GameMessage missBy = Notice("합이 5개인 과일이 없습니다. B님의 패가 늘어납니다");
    const GameMessage iTook = Notice("철수님이 이겼습니다. 2장의 카드를 가져갑니다");
    struct Case {
        const char* what;
        BotAction sent;
        std::vector<GameMessage> then;
        bool awaits;
        bool flips;
    };
    const Case cases[] = {
        {"a flip, not answered yet", BOT_ACTION_FLIP, {}, true, false},
        {"a flip, and the turn told again after a miss on the same cards", BOT_ACTION_FLIP,
         {Bell("B"), missBy, five, myTurn}, true, false},
        {"a flip, and its own ring's take judged before it", BOT_ACTION_FLIP, {Bell(ME), iTook, tookMine, myTurn},
         true, false},
        {"a flip, its table, and the next player's turn", BOT_ACTION_FLIP, {flipped, theirTurn}, false, false},
        {"a flip, and the turn round the table to the bot again", BOT_ACTION_FLIP,
         {flipped, theirTurn, Table({{ME, 9, 2, 1}, {"B", 9, 4, 1}}), myTurn}, false, true},
        {"a flip, and another's take before it", BOT_ACTION_FLIP, {Bell("B"), taken, theirTurn}, false, false},
        {"a ring, not answered yet", BOT_ACTION_RING, {}, true, false},
        {"a ring after another's bell on these cards, not answered yet", BOT_ACTION_RING, {Bell("B"), missBy, five},
         true, false},
        {"a ring judged a miss", BOT_ACTION_RING,
         {Bell(ME), Notice("합이 5개인 과일이 없습니다. 철수님의 패가 늘어납니다"), five, myTurn}, false, true},
        {"a ring that took the piles", BOT_ACTION_RING, {Bell(ME), iTook, tookMine, myTurn}, false, true},
        {"a ring ignored after another's won one", BOT_ACTION_RING,
         {Bell("B"), taken, theirTurn, Notice("철수님의 종은 무시되었습니다")}, false, false},
        {"a ring dropped while the game went on", BOT_ACTION_RING, {Bell("B"), taken, theirTurn, flipped, myTurn},
         true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        BotBrain brain(ME);
        brain.Observe(five);
        brain.Observe(myTurn);
        brain.Sent(test.sent);
        for (const GameMessage& message : test.then) brain.Observe(message);
        EXPECT_EQ(brain.AwaitsAnswer(), test.awaits);
        EXPECT_EQ(brain.Wants(BOT_ACTION_FLIP), test.flips);
        if (!test.awaits) continue;
        brain.AnswerOverdue();
        EXPECT_TRUE(brain.Wants(BOT_ACTION_FLIP)) << "given up on the answer, the turn is still the bot's";
        if (test.sent == BOT_ACTION_RING) {
            EXPECT_FALSE(brain.Wants(BOT_ACTION_RING)) << "no second ring on its five";
        }
    }
}

// A ring may be judged only after others that came before it, by then on
// another table: its bell answers the ring, never the flip the bot sent
// since, or the bot flips twice in one turn.
TEST(BotBrain, ALateAnswerToARingDoesNotAnswerTheFlipSentAfterIt) {
    BotBrain brain(ME);
    brain.Observe(Table({{ME, 10, 1, 2}, {"B", 10, 1, 3}}));
    brain.Observe(Notice("B 님의 차례입니다"));
    brain.Sent(BOT_ACTION_RING);
    brain.Observe(Bell("B"));
    brain.Observe(Table({{ME, 10, 0, 0}, {"B", 12, 0, 0}}));
    brain.Observe(Notice("B 님의 차례입니다"));
    brain.Observe(Table({{ME, 10, 0, 0}, {"B", 11, 2, 1}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    ASSERT_FALSE(brain.Wants(BOT_ACTION_FLIP)) << "its ring still unanswered";
    brain.Observe(Bell(ME));
    ASSERT_TRUE(brain.Wants(BOT_ACTION_FLIP));
    brain.Sent(BOT_ACTION_FLIP);
    brain.Observe(Bell(ME));
    brain.Observe(Notice("합이 5개인 과일이 없습니다. 철수님의 패가 늘어납니다"));
    brain.Observe(Table({{ME, 10, 0, 0}, {"B", 11, 2, 1}}));
    brain.Observe(Notice("철수 님의 차례입니다"));
    EXPECT_FALSE(brain.Wants(BOT_ACTION_FLIP)) << "a second bell, and the turn told again on the same cards";
    brain.Observe(Table({{ME, 9, 3, 1}, {"B", 11, 2, 1}}));
    brain.Observe(Notice("B 님의 차례입니다"));
    EXPECT_FALSE(brain.AwaitsAnswer());
}

}  // namespace
