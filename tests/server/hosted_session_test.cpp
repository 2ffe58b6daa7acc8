// The hosted table's sessions on both systems, over TCP on 127.0.0.1: the
// server's clock plays an idle player's turn, a seat kept for a player who
// dropped plays on and is taken back from the same address, whoever joins is
// told who sits at the table, one address holds only its share of the
// waiting places, and a computer player gives its seat only to somebody who
// is there.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "bot/bot_level.h"
#include "server/globals.h"
#include "shared/game_notices.h"
#include "shared/join_notices.h"
#include "shared/table_rules.h"
#include "tests/server/session_test.h"
#include "tests/support/loopback_pair.h"

namespace {

// Where the server's computer player joins in these tests: a listener of the
// test's own, so that its connection is served when the test says.
SocketHandle computerListener = INVALID_SOCKET_HANDLE;

bool FromTheComputerPlayer(SocketHandle& serverEnd, SocketHandle& peerEnd) {
    SocketAddress peer{};
    serverEnd = NetAccept(computerListener, peer);
    peerEnd = INVALID_SOCKET_HANDLE;  // the computer player's own
    return serverEnd != INVALID_SOCKET_HANDLE;
}

// One computer player sits down and reaches for the test's listener.
void StartOneComputerPlayer() {
    int port = FreshPort();
    computerListener = NetCreateTcpSocket();
    ASSERT_TRUE(NetBindAny(computerListener, port));
    ASSERT_TRUE(NetListen(computerListener, 1));
    {
        GameServer::Guard guard;
        computerSeats.Configure(1, DefaultBotLevel(), port);
    }
    computerSeats.Start();
}

void StopComputerPlayers() {
    {
        GameServer::Guard guard;
        computerSeats.Configure(0, DefaultBotLevel(), SERVER_PORT);
    }
    NetClose(computerListener);
}

// The clock warns the table, then plays the idle player's turn as its own
// MSG_TURN would; without a clock the table waits for ever.
TEST_F(SessionTest, IdlePlayersTurnIsPlayedByTheClockOnlyWithOne) {
    StartGame();
    ClockLooks(std::chrono::hours(1));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3})) << "no clock: the table waits";

    TurnSeconds(10);
    ClockLooks(std::chrono::seconds(9), std::chrono::milliseconds(0));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3})) << "the countdown before the table does not count";
    ClockLooks(std::chrono::seconds(6));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3})) << "not yet";
    ClockLooks(std::chrono::seconds(7));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_NOTICE, nullptr, "철수님, 3초 안에 카드를 뒤집지 않으면 서버가 대신 뒤집습니다"}}));
    ClockLooks(std::chrono::seconds(10));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "철수님의 시간이 다 되어 서버가 카드를 뒤집습니다"}}));
        EXPECT_EQ(ReceiveState(i).players[0].handCount, 13);
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "영희 님의 차례입니다"}}));
    }
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3}));
}

TEST_F(SessionTest, ClockFlipThatEndsTheGameDealsTheNextOne) {
    StartGame();
    ArrangeGameEndingFlip();
    TurnSeconds(2);
    ClockLooks(std::chrono::seconds(2));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_NOTICE, nullptr, "철수님의 시간이 다 되어 서버가 카드를 뒤집습니다"},
                                          {MSG_STATE}, {MSG_NOTICE, nullptr, "지영 님의 차례입니다"},
                                          {MSG_NOTICE}, {MSG_NOTICE, nullptr, "지영님이 이 게임에서 승리하였습니다"},
                                          {MSG_NEW_GAME}, {MSG_STATE}, {MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
}

// A seated player drops: the others play on, the server plays the away
// seat's turn after a short pause, and the player comes back from the same
// address (127.0.0.1) to the same hand and scores.
TEST_F(SessionTest, KeptSeatPlaysOnAndTakesItsPlayerBack) {
    KeepSeats();
    StartGame(5);
    {
        GameServer::Guard guard;
        Seat(2)->wins = 2;
        Seat(2)->losses = 1;
    }
    ClosePeer(2);
    EXPECT_TRUE(AllReceive({0, 1, 3}, {{MSG_NOTICE, nullptr, "민수님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다"}}));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(2)) + "4 명 / 플레이어 : 철수 영희 민수 지영 \n"));
    EXPECT_TRUE(NothingElseFor({0, 1, 3})) << "no stop, no MSG_LEFT";
    for (int seat : {0, 1}) {
        ASSERT_TRUE(Send(seat, NamedRecord(MSG_TURN, NAMES[seat])));
        EXPECT_TRUE(AllReceive({0, 1, 3}, {{MSG_STATE}, {MSG_NOTICE}}));
    }
    ClockLooks(TurnClock::AWAY_PAUSE);
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReceiveState(i).players[2].handCount, 13);
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "지영 님의 차례입니다"}}));
    }

    GameMessage state = TakeSeatBack(4, "민수", {0, 1, 3, 4}, 4, "지영 님의 차례입니다");
    EXPECT_STREQ(state.players[2].name, "민수");
    EXPECT_EQ(state.players[2].handCount, 13);
    EXPECT_EQ(state.players[2].wins, 2);
    EXPECT_EQ(state.players[2].losses, 1);
    EXPECT_EQ(state.players[0].handCount, 13);
    for (int seat : {3, 0, 1}) {
        ASSERT_TRUE(Send(seat, NamedRecord(MSG_TURN, NAMES[seat])));
        EXPECT_TRUE(AllReceive({0, 1, 3, 4}, {{MSG_STATE}, {MSG_NOTICE}}));
    }
    ASSERT_TRUE(Send(4, NamedRecord(MSG_TURN, "민수")));
    EXPECT_TRUE(AllReceive({0, 1, 3, 4}, {{MSG_STATE}, {MSG_NOTICE, nullptr, "지영 님의 차례입니다"}}))
        << "the player plays on with the same seat";
    EXPECT_EQ(console.Text().find("알림 : 게임을 종료합니다"), std::string::npos);
    GameServer::Guard guard;
    EXPECT_TRUE(gameTable.IsInGame());
}

// A player already out of the game who leaves is told as any leave, once:
// no kept-seat words, and its seat, kept for the game's walks, goes silently
// when the game ends.
TEST_F(SessionTest, OutPlayersLeaveIsToldOnceAsAnyLeave) {
    KeepSeats();
    StartGame();
    {
        GameServer::Guard guard;
        SetCards(Seat(1), {}, {{2, 3}});
        Seat(1)->active = false;
    }
    ClosePeer(1);
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_LEFT, "영희", nullptr, 3}}));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(1)) + "3 명 / 플레이어 : 철수 민수 지영 \n"));
    EXPECT_TRUE(NothingElseFor({0, 2, 3})) << "no kept-seat words, no stop";

    ArrangeGameEndingFlip();
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_STATE}, {MSG_NOTICE, nullptr, "지영 님의 차례입니다"},
                                       {MSG_NOTICE, nullptr, "철수님이 모든 카드를 소모하여 패배하였습니다"},
                                       {MSG_NOTICE, nullptr, "지영님이 이 게임에서 승리하였습니다"}}));
    EXPECT_TRUE(NothingElseFor({0, 2, 3})) << "the leave is not told again at the game's end";
    GameServer::Guard guard;
    EXPECT_EQ(playerRegistry.GetCount(), 3);
    EXPECT_FALSE(gameTable.IsInGame());
}

// The out player comes back from the same address during the game: the
// entry counts the seat again, and the seat watches the game it is out of.
TEST_F(SessionTest, OutPlayerWhoLeftComesBackToItsSeat) {
    KeepSeats();
    StartGame(5);
    {
        GameServer::Guard guard;
        SetCards(Seat(1), {}, {});
        Seat(1)->active = false;
        Seat(1)->losses = 1;
    }
    ClosePeer(1);
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_LEFT, "영희", nullptr, 3}}));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(1))));

    GameMessage state = TakeSeatBack(4, "영희", {0, 2, 3, 4}, 4, "철수 님의 차례입니다");
    EXPECT_STREQ(state.players[1].name, "영희");
    EXPECT_EQ(state.players[1].handCount, 0);
    EXPECT_EQ(state.players[1].losses, 1);
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    EXPECT_TRUE(AllReceive({0, 2, 3, 4}, {{MSG_STATE}, {MSG_NOTICE, nullptr, "민수 님의 차례입니다"}}))
        << "the out seat's turn is passed over";
}

// An away seat nobody takes back leaves when its game ends; a player who
// joined during that game was told it waits and is dealt into the next one.
TEST_F(SessionTest, AwaySeatLeavesAtTheGameEndAndTheWaitingPlayerIsDealtIn) {
    KeepSeats();
    StartGame(5);
    ASSERT_TRUE(Send(4, NamedRecord(MSG_JOIN, "순이")));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3, 4}, {{MSG_ENTERED, "순이", nullptr, 5}}));
    EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_NOTICE, nullptr, JOIN_WAITS_FOR_NEXT_GAME}}));
    ClosePeer(1);
    EXPECT_TRUE(AllReceive({0, 2, 3, 4}, {{MSG_NOTICE}}));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(1))));
    ArrangeGameEndingFlip();
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_STATE}, {MSG_NOTICE}, {MSG_NOTICE}, {MSG_NOTICE},
                                              {MSG_LEFT, "영희", nullptr, 4}, {MSG_NEW_GAME}}));
        GameMessage dealt = ReceiveState(i);
        EXPECT_STREQ(dealt.players[3].name, "순이");
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(dealt.players[slot].handCount, 14);
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
    }
    EXPECT_TRUE(NothingElseFor({0, 2, 3, 4})) << "one removal, told once";
}

TEST_F(SessionTest, AwaySeatLeavingThreePlayersEndsTheRunOfGames) {
    KeepSeats();
    StartGame();
    ClosePeer(1);
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_NOTICE}}));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(1))));
    ArrangeGameEndingFlip();
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_STATE}, {MSG_NOTICE}, {MSG_NOTICE}, {MSG_NOTICE},
                                       {MSG_LEFT, "영희", nullptr, 3}}));
    EXPECT_TRUE(NothingElseFor({0, 2, 3})) << "no deal for three";
    EXPECT_TRUE(console.WaitFor("알림 : 게임을 종료합니다\n"));
    GameServer::Guard guard;
    EXPECT_FALSE(gameTable.IsInGame());
    EXPECT_EQ(playerRegistry.GetCount(), 3);
}

// Everybody at the table has gone: the game stops at once instead of being
// played out for nobody, and whoever waits for the next one is not held up.
TEST_F(SessionTest, GameThatEveryPlayerLeftStopsAndTheirSeatsGo) {
    KeepSeats();
    StartGame(5);
    ASSERT_TRUE(Send(4, NamedRecord(MSG_JOIN, "순이")));
    EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_ENTERED, "순이", nullptr, 5}, {MSG_NOTICE, nullptr, JOIN_WAITS_FOR_NEXT_GAME}}));
    for (int seat = 0; seat < 4; ++seat) {
        ClosePeer(seat);
        std::string kept = std::string(NAMES[seat]) + "님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다";
        EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_NOTICE, nullptr, kept.c_str()}}));
    }
    EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_NOTICE, nullptr, "게임이 중지되었습니다"},
                                          {MSG_LEFT, "철수", nullptr, 4}, {MSG_LEFT, "영희", nullptr, 3},
                                          {MSG_LEFT, "민수", nullptr, 2}, {MSG_LEFT, "지영", nullptr, 1}}));
    for (int seat = 0; seat < 4; ++seat) EXPECT_TRUE(console.WaitFor(LeaveLines(Number(seat))));
    ASSERT_TRUE(Send(4, NamedRecord(MSG_CHAT, "순이", SYNC_TEXT)));
    EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_CHAT, "순이", SYNC_TEXT}})) << "each departure told once";
    GameServer::Guard guard;
    EXPECT_FALSE(gameTable.IsInGame());
    EXPECT_EQ(playerRegistry.GetCount(), 1);
}

// Each player who joins gets, alone and right after its entry, the table as
// it stands with the count of players in it; those already seated get the
// entry only. Before the first deal that is the names; during a game, the
// game as it is, ahead of the notice that the newcomer waits for the next one.
TEST_F(SessionTest, JoinerIsToldTheSeatsAlone) {
    TellSeats();
    for (int i = 0; i < 3; ++i) Connect();
    for (int joining = 0; joining < 3; ++joining) {
        SCOPED_TRACE(joining);
        ASSERT_TRUE(Send(joining, NamedRecord(MSG_JOIN, NAMES[joining])));
        ASSERT_TRUE(ReceivesInOrder(Peer(joining), {{MSG_ENTERED, NAMES[joining], nullptr, joining + 1}}));
        GameMessage seats = ReceiveState(joining);
        EXPECT_TRUE(IsSeatsTold(seats));
        EXPECT_EQ(seats.playerCount, joining + 1);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_STREQ(seats.players[slot].name, slot <= joining ? NAMES[slot] : "") << slot;
            EXPECT_EQ(seats.players[slot].handCount, 0);
            EXPECT_EQ(seats.players[slot].topFruit, FRUIT_NONE);
        }
        for (int seated = 0; seated < joining; ++seated)
            EXPECT_TRUE(ReceivesInOrder(Peer(seated), {{MSG_ENTERED, NAMES[joining], nullptr, joining + 1}}));
    }
    EXPECT_TRUE(NothingElseFor({0, 1, 2})) << "nobody else is told the seats";
}

TEST_F(SessionTest, JoinerDuringAGameIsToldTheGameAsItIs) {
    KeepSeats();
    TellSeats();
    for (int i = 0; i < 5; ++i) Connect();
    for (int joining = 0; joining < 4; ++joining) {
        ASSERT_TRUE(Send(joining, NamedRecord(MSG_JOIN, NAMES[joining])));
        ASSERT_TRUE(ReceivesInOrder(Peer(joining), {{MSG_ENTERED}, {MSG_STATE}}));
        for (int seated = 0; seated < joining; ++seated) ASSERT_TRUE(ReceivesInOrder(Peer(seated), {{MSG_ENTERED}}));
    }
    ASSERT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_NEW_GAME}, {MSG_STATE}, {MSG_NOTICE}}));
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, NAMES[0])));
    ASSERT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_STATE}, {MSG_NOTICE}}));

    ASSERT_TRUE(Send(4, NamedRecord(MSG_JOIN, "순이")));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_ENTERED, "순이", nullptr, 5}}));
    ASSERT_TRUE(ReceivesInOrder(Peer(4), {{MSG_ENTERED, "순이", nullptr, 5}}));
    GameMessage game = ReceiveState(4);
    EXPECT_TRUE(IsSeatsTold(game));
    EXPECT_EQ(game.playerCount, 5);
    EXPECT_EQ(game.players[0].handCount, 13);
    EXPECT_NE(game.players[0].topFruit, FRUIT_NONE);
    for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(game.players[slot].handCount, 14) << slot;
    EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_NOTICE, nullptr, JOIN_WAITS_FOR_NEXT_GAME}}));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3, 4}));
}

// A person who joins under the name a computer player was just given, before
// that player's own join is handled, stays a person: only the computer
// player's connection gives way before a deal, and its late join is refused
// as any taken name.
TEST_F(SessionTest, PersonUnderAComputerPlayersNameIsNeverTakenForIt) {
    ASSERT_NO_FATAL_FAILURE(StartOneComputerPlayer());
    const char* const name = COMPUTER_PLAYER_NAMES[0];
    StartGame(5);
    ASSERT_TRUE(Send(4, NamedRecord(MSG_JOIN, name)));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3, 4}, {{MSG_ENTERED, name, nullptr, 5}}));
    {
        GameServer::Guard guard;
        computerSeats.GiveWay();
        EXPECT_EQ(playerRegistry.GetCount(), 5) << "the person was taken for the computer player";
    }
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3, 4}));

    int computer = Connect(FromTheComputerPlayer);
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(computer)))) << "the computer player's join was refused";
    {
        GameServer::Guard guard;
        EXPECT_EQ(playerRegistry.GetCount(), 5);
    }
    StopComputerPlayers();
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3, 4}));
}

// Once the last person at the table is out, the people are told once that
// the computer players finish among themselves; those, reading the same
// words, play the game out without a person's pauses, and the next deal
// seats everybody again with nothing more said.
TEST_F(SessionTest, ComputerPlayersAloneWithCardsFinishTheGameAndTheNextIsDealt) {
    int port = FreshPort();
    computerListener = NetCreateTcpSocket();
    ASSERT_TRUE(NetBindAny(computerListener, port));
    ASSERT_TRUE(NetListen(computerListener, 2));
    for (int i = 0; i < 2; ++i) Connect();
    JoinPlayers(2);
    {
        GameServer::Guard guard;
        computerSeats.Configure(2, DefaultBotLevel(), port);
    }
    computerSeats.Start();
    int computers[] = {Connect(FromTheComputerPlayer), Connect(FromTheComputerPlayer)};
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_ENTERED}, {MSG_ENTERED}, {MSG_NEW_GAME}, {MSG_STATE},
                                    {MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
    {
        // 영희 is out; 철수 flips his last card; each computer player holds two.
        GameServer::Guard guard;
        SetCards(Seat(0), {{1, 1}}, {});
        SetCards(Seat(1), {}, {});
        Seat(1)->active = false;
        SetCards(Seat(2), {{2, 1}, {2, 1}}, {});
        SetCards(Seat(3), {{3, 1}, {3, 1}}, {});
    }
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_STATE}, {MSG_NOTICE},
                                    {MSG_NOTICE, nullptr, "철수님이 모든 카드를 소모하여 패배하였습니다"},
                                    {MSG_NOTICE, nullptr, "카드를 가진 사람이 없어 컴퓨터 플레이어끼리 빨리 끝냅니다"}}));
    // Three flips of theirs: the first of them is out, the other has won.
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_STATE}, {MSG_NOTICE}, {MSG_STATE}, {MSG_NOTICE}, {MSG_STATE}, {MSG_NOTICE},
                                    {MSG_NOTICE}, {MSG_NOTICE}, {MSG_NEW_GAME}, {MSG_STATE},
                                    {MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}))
        << console.Text();
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_STATE}, {MSG_NOTICE, nullptr, "영희 님의 차례입니다"}}))
        << "a person holds cards in the new deal: nothing is said";

    for (int person : {0, 1}) ClosePeer(person);
    for (int person : {0, 1}) EXPECT_TRUE(console.WaitFor(LeaveLines(Number(person))));
    GameServer::Guard guard;
    for (int computer : computers) gameServer.DismissPlayer(Number(computer));
    computerSeats.Configure(0, DefaultBotLevel(), SERVER_PORT);
    NetClose(computerListener);
}

// As the hosting paths limit it, two waiting places an address: the four at
// the table hold none, a third waiting join from the same address is told
// why and closed while the table goes on, and a place its own player gave up
// may be taken again.
TEST_F(SessionTest, OneAddressHoldsOnlyItsWaitingPlaces) {
    WaitingPerAddress(2);
    StartGame(8);
    JoinPlayersFrom(4, 6);
    ASSERT_TRUE(Send(6, NamedRecord(MSG_JOIN, NAMES[6])));
    EXPECT_TRUE(ReceivesInOrder(Peer(6), {{MSG_NOTICE, nullptr, JOIN_ADDRESS_WAITING_FULL}}));
    EXPECT_TRUE(SeesClosed(Peer(6)));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3, 4, 5})) << "nobody else heard of it";

    ClosePeer(5);
    EXPECT_TRUE(AllReceive({0, 1, 2, 3, 4}, {{MSG_LEFT, NAMES[5], nullptr, 5}}));
    ASSERT_TRUE(Send(7, NamedRecord(MSG_JOIN, NAMES[7])));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3, 4, 7}, {{MSG_ENTERED, NAMES[7], nullptr, 6}}));
    GameServer::Guard guard;
    EXPECT_EQ(playerRegistry.GetCount(), 6);
    EXPECT_TRUE(gameTable.IsInGame());
}

// Two people wait beside a table of three people and a computer player;
// what each of them sends after joining decides whether the computer player
// gives its seat at the next deal, and to whom.
struct GivingCase {
    const char* label;
    MessageType sent;
    bool firstSends;
    bool secondSends;
    int seated;  // which of the two is dealt in, -1 for neither
};

void PrintTo(const GivingCase& giving, std::ostream* out) { *out << giving.label; }

const GivingCase GIVING_CASES[] = {
    {"NeitherSentAnything", MSG_CHAT, false, false, -1},
    {"OnlyTheSecondChatted", MSG_CHAT, false, true, 1},
    {"OnlyTheFirstFlippedOutOfTurn", MSG_TURN, true, false, 0},
    {"BothRang", MSG_BELL, true, true, 0},
};

class SeatGivingTest : public SessionTest, public ::testing::WithParamInterface<GivingCase> {
protected:
    static constexpr int WAITING = 4;  // the first of the two who wait

    void TearDown() override {
        {
            GameServer::Guard guard;
            if (computer >= 0 && playerRegistry.FindPlayer(Number(computer)) != nullptr) {
                gameServer.DismissPlayer(Number(computer));
            }
        }
        StopComputerPlayers();
        SessionTest::TearDown();
    }

    // The three people join, then the computer player, whose join deals.
    void DealWithTheComputerPlayer() {
        ASSERT_NO_FATAL_FAILURE(StartOneComputerPlayer());
        for (int i = 0; i < 3; ++i) Connect();
        JoinPlayers(3);
        computer = Connect(FromTheComputerPlayer);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_ENTERED, COMPUTER_PLAYER_NAMES[0], nullptr, 4},
                                                  {MSG_NEW_GAME}, {MSG_STATE}, {MSG_NOTICE}}));
        }
    }

    // Player `index` sends a record of this type, then reads on to the
    // server's answer to it: the record has been handled then.
    ::testing::AssertionResult SendsAndIsAnswered(int index, MessageType type) {
        const std::string name = NAMES[index];
        if (!Send(index, NamedRecord(type, name.c_str(), "안녕"))) return ::testing::AssertionFailure() << "send";
        auto answers = [&](const GameMessage& message) {
            std::string text = message.text;
            if (type == MSG_CHAT) return message.type == MSG_CHAT && name == message.name;
            if (type == MSG_TURN) return message.type == MSG_NOTICE && text == "턴이 아닙니다";
            return message.type == MSG_NOTICE && text == name + RING_IGNORED_NOTICE_END;
        };
        GameMessage message;
        do {
            if (!ReceiveRecord(Peer(index), message)) return ::testing::AssertionFailure() << "no answer";
        } while (!answers(message));
        return ::testing::AssertionSuccess();
    }

    // The next game's snapshot, read by player `index`; `left` names whoever
    // it was told left before it.
    GameMessage NextDeal(int index, std::string& left) {
        GameMessage message = MakeMessage(MSG_NOTICE);
        bool announced = false;
        while (ReceiveRecord(Peer(index), message) && !(announced && message.type == MSG_STATE)) {
            if (message.type == MSG_LEFT) left += message.name;
            announced = announced || message.type == MSG_NEW_GAME;
        }
        EXPECT_TRUE(announced && message.type == MSG_STATE) << "no next deal for player " << index;
        return message;
    }

    int computer = -1;
};

bool Dealt(const GameMessage& state, const char* name) {
    for (const PlayerSnapshot& seat : state.players) {
        if (std::string(seat.name) == name) return true;
    }
    return false;
}

TEST_P(SeatGivingTest, OnlySomebodyWhoIsThereTakesTheComputerPlayersSeat) {
    const GivingCase& giving = GetParam();
    ASSERT_NO_FATAL_FAILURE(DealWithTheComputerPlayer());
    for (int waiting = WAITING; waiting < WAITING + 2; ++waiting) {
        Connect();
        ASSERT_TRUE(Send(waiting, NamedRecord(MSG_JOIN, NAMES[waiting])));
        ASSERT_TRUE(AllReceive({0, 1, 2}, {{MSG_ENTERED, NAMES[waiting]}}));
        ASSERT_TRUE(ReceivesInOrder(Peer(waiting), {{MSG_ENTERED, NAMES[waiting], nullptr, waiting + 1},
                                                    {MSG_NOTICE, nullptr, ComputerSeats::WAITING_HINT}}))
            << "told how to be given a seat";
    }
    for (int waiting : {0, 1}) {
        if (waiting == 0 ? giving.firstSends : giving.secondSends) {
            ASSERT_TRUE(SendsAndIsAnswered(WAITING + waiting, giving.sent));
        }
    }

    ArrangeGameEndingFlip();
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, NAMES[0])));
    for (int reader : {0, WAITING, WAITING + 1}) {
        SCOPED_TRACE(reader);
        std::string left;
        GameMessage dealt = NextDeal(reader, left);
        const char* computerName = COMPUTER_PLAYER_NAMES[0];
        EXPECT_EQ(left, giving.seated < 0 ? "" : computerName);
        EXPECT_EQ(Dealt(dealt, computerName), giving.seated < 0);
        for (int waiting = 0; waiting < 2; ++waiting) {
            EXPECT_EQ(Dealt(dealt, NAMES[WAITING + waiting]), giving.seated == waiting) << NAMES[WAITING + waiting];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presence, SeatGivingTest, ::testing::ValuesIn(GIVING_CASES),
                         [](const ::testing::TestParamInfo<GivingCase>& info) { return info.param.label; });

}  // namespace
