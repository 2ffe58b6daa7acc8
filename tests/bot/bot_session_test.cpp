// bell_bot against a scripted server: what it sends for each table and notice,
// and how it ends when the server closes the connection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "shared/join_notices.h"
#include "tests/bot/bot_test_tables.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/scripted_server.h"

namespace {

const char ME[] = "철수";
const int WAIT_MS = 10000;

class BotSession : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
        ASSERT_TRUE(server.Listen());
    }
    // Starts the bot and takes its join, which must carry the name as CP949.
    void StartBot(std::vector<std::string> options) {
        options.insert(options.begin(), {ProgramPath("bell_bot"), "--name", u8"철수"});
        ASSERT_TRUE(bot.Start(options, {"LC_ALL=C.UTF-8"}));
        ASSERT_TRUE(server.Accept(WAIT_MS));
        GameMessage join;
        ASSERT_TRUE(server.Receive(join, WAIT_MS));
        EXPECT_EQ(join.type, MSG_JOIN);
        EXPECT_STREQ(join.name, ME);
        EXPECT_EQ(std::string(join.name, NAME_SIZE), std::string(ME) + std::string(NAME_SIZE - std::strlen(ME), '\0'));
    }
    // The next record the bot sends, which must be `type` under its name.
    void ExpectNext(MessageType type, const char* why) {
        GameMessage sent;
        ASSERT_TRUE(server.Receive(sent, WAIT_MS)) << why;
        EXPECT_EQ(sent.type, type) << why;
        EXPECT_STREQ(sent.name, ME) << why;
        EXPECT_EQ(FieldLength(sent.text, TEXT_SIZE), 0u) << why;
    }

    ScriptedServer server;
    ChildProcess bot;
};

GameMessage FourSeats(int myTopFruit, int myTopCount, int otherTopFruit, int otherTopCount) {
    return Table({{ME, 10, myTopFruit, myTopCount}, {"영희", 10, otherTopFruit, otherTopCount}, {"민수", 10, 0, 0}, {"지수", 10, 0, 0}});
}

TEST_F(BotSession, FlipsOnItsTurnRingsOnFiveAndShrugsOffTheRest) {
    ASSERT_NO_FATAL_FAILURE(StartBot({"--fast"}));
    GameMessage strange = MakeMessage(static_cast<MessageType>(99));
    std::memset(strange.text, 'x', TEXT_SIZE);
    ASSERT_TRUE(server.SendTogether({MakeMessage(MSG_NEW_GAME), FourSeats(1, 2, 2, 2), Notice("영희 님의 차례입니다"),
                             Notice("처음 보는 알림"), strange, RawClient::Chat("영희", "안녕"),
                             Notice("철수 님의 차례입니다")}));
    ExpectNext(MSG_TURN, "its own turn, and nothing for the table or notices before");
    ASSERT_TRUE(server.SendTogether({FourSeats(1, 2, 1, 3), Notice("영희 님의 차례입니다")}));
    ExpectNext(MSG_BELL, "yellow 2 + 3");
    // A stopped game: the turn notice that follows it finds no table to play on.
    ASSERT_TRUE(server.SendTogether({Notice("게임이 중지되었습니다"), Notice("철수 님의 차례입니다"), FourSeats(1, 1, 2, 1)}));
    ASSERT_TRUE(server.SendTogether({FourSeats(1, 1, 1, 4)}));
    ExpectNext(MSG_BELL, "the later five, with no flip for the turn of a stopped game");
    server.CloseConnection();
    EXPECT_EQ(bot.Wait(WAIT_MS), 0);
    std::string output = ToCp949(bot.Output());
    EXPECT_NE(output.find("알림 : 게임이 중지되었습니다\n"), std::string::npos) << output;
    EXPECT_NE(output.find("알림 : 호스트가 테이블을 닫았습니다\n알림 : 서버와의 연결이 끊어졌습니다. 봇을 마칩니다.\n"),
              std::string::npos)
        << output;
}

TEST_F(BotSession, ADelayedRingIsDroppedWhenTheFiveIsGoneBeforeItIsDue) {
    ASSERT_NO_FATAL_FAILURE(StartBot({"--reaction", "400"}));
    // The five and the collection that ends it arrive together, long before
    // the reaction time is up; then the bot's turn comes.
    ASSERT_TRUE(server.SendTogether({FourSeats(1, 2, 1, 3), FourSeats(0, 0, 0, 0), Notice("철수 님의 차례입니다")}));
    ExpectNext(MSG_TURN, "the flip, and no ring on the table that had changed");
    server.CloseConnection();
    EXPECT_EQ(bot.Wait(WAIT_MS), 0);
}

struct AnswerCase {
    const char* what;
    // The bot's turn at a new deal, and what it must send first.
    GameMessage dealt;
    MessageType first;
    // What the server makes of that, if anything, and what must follow.
    std::vector<GameMessage> answer;
    MessageType next;
};

class BotAnswer : public BotSession, public testing::WithParamInterface<AnswerCase> {};

// The server drops a record beyond its allowance without a word: a turn
// player whose flip or ring goes unanswered plays on once the answer is
// overdue, or a table without a turn clock waits for it for good. A turn told
// again on the same cards is the turn already flipped in, and gets no second
// flip.
TEST_P(BotAnswer, PlaysOnWhenItsFlipOrRingGoesUnanswered) {
    ASSERT_NO_FATAL_FAILURE(StartBot({"--fast"}));
    ASSERT_TRUE(server.SendTogether({MakeMessage(MSG_NEW_GAME), GetParam().dealt, Notice("철수 님의 차례입니다")}));
    ExpectNext(GetParam().first, GetParam().what);
    for (const GameMessage& message : GetParam().answer) ASSERT_TRUE(server.Send(message));
    ExpectNext(GetParam().next, GetParam().what);
    server.CloseConnection();
    EXPECT_EQ(bot.Wait(WAIT_MS), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BotAnswer,
    testing::Values(
        AnswerCase{"a ring dropped in its own turn, then the flip", FourSeats(1, 2, 1, 3), MSG_BELL, {}, MSG_TURN},
        AnswerCase{"a flip dropped, then the flip again", FourSeats(1, 1, 2, 1), MSG_TURN, {}, MSG_TURN},
        AnswerCase{"a flip answered after the turn was told again on the same cards, then a ring on its five",
                   FourSeats(1, 1, 2, 1),
                   MSG_TURN,
                   {RawClient::Bell("영희"), Notice("합이 5개인 과일이 없습니다. 영희님의 패가 늘어납니다"),
                    FourSeats(1, 1, 2, 1), Notice("철수 님의 차례입니다"), FourSeats(1, 2, 1, 3),
                    Notice("영희 님의 차례입니다")},
                   MSG_BELL}));

struct RefusalCase {
    const char* notice;
    bool serverCloses;
    const char* words;
};

class BotRefusal : public BotSession, public testing::WithParamInterface<RefusalCase> {};

// A bot has one name and nobody to ask for another: a refused name, or a
// table that takes nobody more, ends it in words and with exit code 1, while
// the connection may still be open.
TEST_P(BotRefusal, EndsTheBotInWordsWithExitCodeOne) {
    ASSERT_NO_FATAL_FAILURE(StartBot({}));
    ASSERT_TRUE(server.Send(Notice(GetParam().notice)));
    if (GetParam().serverCloses) server.CloseConnection();
    EXPECT_EQ(bot.Wait(WAIT_MS), 1);
    std::string output = ToCp949(bot.Output());
    EXPECT_NE(output.find(std::string("알림 : ") + GetParam().notice + "\n" + GetParam().words), std::string::npos)
        << output;
    EXPECT_EQ(output.find("서버와의 연결이 끊어졌습니다"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Notices, BotRefusal,
    testing::Values(RefusalCase{JOIN_NAME_TAKEN, false, "에러 : 이 이름으로는 자리에 앉을 수 없습니다. --name 으로 "},
                    RefusalCase{JOIN_NAME_BLANK, false, "에러 : 이 이름으로는 자리에 앉을 수 없습니다. "},
                    RefusalCase{JOIN_WAITING_LIST_FULL, true, "에러 : 테이블이 참가를 받지 않았습니다. 봇을 마칩니다\n"}));

TEST(BotProgram, ABadCommandLineGetsTheUsageAndExitCodeTwo) {
    const char* const bad[] = {"--bogus", "--reaction=slow", "999.1.1.1"};
    for (const char* argument : bad) {
        ChildProcess bot;
        ASSERT_TRUE(bot.Start({ProgramPath("bell_bot"), argument}));
        EXPECT_EQ(bot.Wait(WAIT_MS), 2) << argument;
        EXPECT_NE(ToCp949(bot.Output()).find("사용법 : bell_bot "), std::string::npos) << argument;
    }
}

TEST(BotProgram, NoServerToJoinIsExitCodeOne) {
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
    ChildProcess bot;
    ASSERT_TRUE(bot.Start({ProgramPath("bell_bot"), "--fast"}));
    EXPECT_EQ(bot.Wait(WAIT_MS), 1);
    std::string output = ToCp949(bot.Output());
    EXPECT_NE(output.find("에러 : 서버에 접속하지 못했습니다.\n에러 : 127.0.0.1 에서 게임 서버를 찾지 못했습니다. "),
              std::string::npos)
        << output;
}

}  // namespace
