// The sessions' tests that Linux runs: the table's play, joins and departures,
// and failures that only a local socket pair brings about at will. Both
// systems run the clock's and the kept seats' (hosted_session_test.cpp).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <sys/socket.h>

#include "server/globals.h"
#include "shared/join_notices.h"
#include "tests/server/session_test.h"
#include "tests/support/socket_pair.h"

namespace {

// A local socket pair's send fails at once when its reader shuts the reading
// side, and its send buffer holds what SO_SNDBUF says: the failures below
// need both.
bool OverSocketPair(SocketHandle& serverEnd, SocketHandle& peerEnd) {
    SocketPair pair;
    serverEnd = pair.server;
    peerEnd = pair.peer;
    pair.server = -1;
    pair.peer = -1;
    return serverEnd >= 0;
}

TEST_F(SessionTest, FourthJoinStartsAndDealsTheGame) {
    for (int i = 0; i < 4; ++i) Connect();
    JoinPlayers(3);
    ASSERT_TRUE(Send(3, NamedRecord(MSG_JOIN, NAMES[3])));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_ENTERED, "지영", nullptr, 4}, {MSG_NEW_GAME}}));
        GameMessage state = ReceiveState(i);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(std::string(state.players[slot].name), NAMES[slot]);
            EXPECT_EQ(state.players[slot].handCount, 14);
            EXPECT_EQ(state.players[slot].wins, 0);
            EXPECT_EQ(state.players[slot].topFruit, 0);
            EXPECT_EQ(state.players[slot].topCount, 0);
        }
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
    }
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        expected += "알림 : 클라이언트가 접속하였습니다 - " + std::to_string(Number(i)) + "\n알림 : 인원 : " +
                    std::to_string(i + 1) + " 명 / 플레이어 : ";
        for (int j = 0; j <= i; ++j) expected += std::string(NAMES[j]) + " ";
        expected += "\n";
    }
    expected += "알림 : 게임을 시작합니다\n";
    EXPECT_EQ(console.Text(), expected);
}

TEST_F(SessionTest, SuccessfulRingTakesThePilesAndTheNextRingIsIgnored) {
    StartGame();
    {
        GameServer::Guard guard;
        SetCards(Seat(0), {{4, 4}, {4, 4}}, {{1, 2}});
        SetCards(Seat(1), {{4, 4}, {4, 4}}, {{1, 3}});
        SetCards(Seat(2), {{4, 4}, {4, 4}}, {{2, 4}});
        SetCards(Seat(3), {{4, 4}, {4, 4}}, {});
    }
    ASSERT_TRUE(Send(2, NamedRecord(MSG_BELL, "민수")));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_BELL, "민수"},
                                              {MSG_NOTICE, nullptr, "민수님이 이겼습니다. 3장의 카드를 가져갑니다"}}));
        GameMessage state = ReceiveState(i);
        EXPECT_EQ(state.players[2].handCount, 5);
        EXPECT_EQ(state.players[2].wins, 1);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(state.players[slot].topFruit, 0);
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "민수 님의 차례입니다"}}));
    }
    EXPECT_TRUE(console.WaitFor("승리 : 민수님이 승리하였습니다\n"));

    // Too late for the same five: no relay, no loss, only the notice.
    ASSERT_TRUE(Send(1, NamedRecord(MSG_BELL, "영희")));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_NOTICE, nullptr, "영희님의 종은 무시되었습니다"}}));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3}));
    GameServer::Guard guard;
    EXPECT_EQ(Seat(1)->losses, 0);
    EXPECT_EQ(gameTable.GetTurnPlayer(), Seat(2));
}

TEST_F(SessionTest, MissedRingCountsALossAndKeepsTheTurn) {
    StartGame();
    {
        GameServer::Guard guard;
        SetCards(Seat(0), {{4, 4}}, {{1, 2}});
        SetCards(Seat(1), {{4, 4}}, {{1, 2}});
        SetCards(Seat(2), {{4, 4}}, {{1, 2}});
        SetCards(Seat(3), {{4, 4}}, {{2, 3}});
    }
    ASSERT_TRUE(Send(3, NamedRecord(MSG_BELL, "지영")));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReceivesInOrder(
            Peer(i), {{MSG_BELL, "지영"}, {MSG_NOTICE, nullptr, "합이 5개인 과일이 없습니다. 지영님의 패가 늘어납니다"}}));
        GameMessage state = ReceiveState(i);
        EXPECT_EQ(state.players[3].losses, 1);
        EXPECT_EQ(state.players[3].topFruit, 2);
        EXPECT_EQ(state.players[3].topCount, 3);
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
    }
    EXPECT_TRUE(console.WaitFor("패배 : 지영님이 패배하였습니다\n"));
}

TEST_F(SessionTest, RingsThatAreNotJudged) {
    StartGame(5);
    {
        GameServer::Guard guard;
        Seat(1)->active = false;
    }
    ASSERT_TRUE(Send(1, NamedRecord(MSG_BELL, "영희")));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_NOTICE, nullptr, "영희님의 종은 무시되었습니다"}}));
    // Under another player's name, or from a connection that never joined:
    // dropped without a word, and so is a chat line under another name.
    ASSERT_TRUE(Send(2, NamedRecord(MSG_BELL, "철수")));
    ASSERT_TRUE(Send(4, NamedRecord(MSG_BELL, "순이")));
    ASSERT_TRUE(Send(2, NamedRecord(MSG_CHAT, "철수", "가짜")));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3}));
    ASSERT_TRUE(Send(4, NamedRecord(MSG_JOIN, "순이")));
    EXPECT_TRUE(ReceivesInOrder(Peer(4), {{MSG_ENTERED, "순이", nullptr, 5}}));
    EXPECT_EQ(console.Text().find("가짜"), std::string::npos);
}

TEST_F(SessionTest, TurnOutOfOrderIsRefusedToTheSenderAlone) {
    StartGame();
    ASSERT_TRUE(Send(1, NamedRecord(MSG_TURN, "영희")));
    EXPECT_TRUE(ReceivesInOrder(Peer(1), {{MSG_NOTICE, nullptr, "턴이 아닙니다"}}));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3}));
}

TEST_F(SessionTest, FlipThatEndsTheGameDealsTheNextOneAtOnce) {
    StartGame();
    ArrangeGameEndingFlip();
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        GameMessage flipped = ReceiveState(i);
        EXPECT_EQ(flipped.players[0].handCount, 0);
        EXPECT_EQ(flipped.players[0].topFruit, 3);
        EXPECT_EQ(flipped.players[0].topCount, 1);
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "지영 님의 차례입니다"},
                                              {MSG_NOTICE, nullptr, "철수님이 모든 카드를 소모하여 패배하였습니다"},
                                              {MSG_NOTICE, nullptr, "지영님이 이 게임에서 승리하였습니다"},
                                              {MSG_NEW_GAME}}));
        GameMessage dealt = ReceiveState(i);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(dealt.players[slot].handCount, 14);
            EXPECT_EQ(dealt.players[slot].topFruit, 0);
        }
        EXPECT_EQ(dealt.players[0].losses, 1);
        EXPECT_EQ(dealt.players[3].wins, 1);
        EXPECT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
    }
    std::string text = console.Text();
    EXPECT_EQ(text.find("알림 : 게임을 시작합니다"), text.rfind("알림 : 게임을 시작합니다")) << "no second start";
    GameServer::Guard guard;
    EXPECT_TRUE(gameTable.IsInGame());
    for (int seat = 0; seat < 4; ++seat) EXPECT_TRUE(Seat(seat)->active);
}

TEST_F(SessionTest, PlayerLeavingDuringAGameStopsIt) {
    StartGame();
    ClosePeer(1);
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_NOTICE, nullptr, "게임이 중지되었습니다"}, {MSG_LEFT, "영희", nullptr, 3}}));
    EXPECT_TRUE(console.WaitFor("에러 : 0\n알림 : 게임을 종료합니다\n" + LeaveLines(Number(1)) +
                                "3 명 / 플레이어 : 철수 민수 지영 \n"));
    // Nothing runs until four are seated again.
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    ASSERT_TRUE(Send(0, NamedRecord(MSG_BELL, "철수")));
    EXPECT_TRUE(ReceivesInOrder(Peer(0), {{MSG_NOTICE, nullptr, "게임중이 아닙니다"}, {MSG_NOTICE, nullptr, "게임중이 아닙니다"}}));
    EXPECT_TRUE(NothingElseFor({0, 2, 3}));
    GameServer::Guard guard;
    EXPECT_FALSE(gameTable.IsInGame());
    EXPECT_EQ(gameTable.GetTurnPlayer(), nullptr);
    for (int seat = 0; seat < 3; ++seat) EXPECT_EQ(Seat(seat)->hand, nullptr);
}

TEST_F(SessionTest, FailedSendStopsTheGameAndEndsThatConnection) {
    StartGame(4, OverSocketPair);
    // The second player's connection takes no more data: sends to it fail.
    shutdown(Peer(1), SHUT_RD);
    ASSERT_TRUE(Send(0, NamedRecord(MSG_CHAT, "철수", "안녕")));
    EXPECT_TRUE(ReceivesInOrder(Peer(0), {{MSG_CHAT, "철수", "안녕"}}));
    // The players behind the failed one get the chat line all the same.
    EXPECT_TRUE(AllReceive({2, 3}, {{MSG_CHAT, "철수", "안녕"}}));
    EXPECT_TRUE(AllReceive({0, 2, 3}, {{MSG_NOTICE, nullptr, "게임이 중지되었습니다"}, {MSG_LEFT, "영희", nullptr, 3}}));
    std::string first = std::to_string(Number(0));
    std::string second = std::to_string(Number(1));
    EXPECT_TRUE(console.WaitFor("[" + first + "] 철수 - 안녕\n에러 : " + std::to_string(EPIPE) +
                                "\n알림 : 게임을 종료합니다\n"
                                "에러 : 통신에 실패하였습니다. - " + second + "\n" +
                                LeaveLines(Number(1)) + "3 명 / 플레이어 : 철수 민수 지영 \n"));
    // The connection was shut down by the server, not merely forgotten.
    char byte = 0;
    EXPECT_LT(send(Peer(1), &byte, 1, MSG_NOSIGNAL), 0);
}

// Both failed players are announced, each under the name it joined with.
TEST_F(SessionTest, TwoDeparturesInOneHandlingAreToldUnderTheirOwnNames) {
    StartGame(4, OverSocketPair);
    shutdown(Peer(1), SHUT_RD);
    shutdown(Peer(2), SHUT_RD);
    ASSERT_TRUE(Send(0, NamedRecord(MSG_CHAT, "철수", "안녕")));
    for (int index : {0, 3}) {
        SCOPED_TRACE(index);
        std::multiset<std::string> left;
        GameMessage message;
        while (left.size() < 2 && ReceiveRecord(Peer(index), message)) {
            if (message.type == MSG_LEFT) left.insert(message.name);
        }
        EXPECT_EQ(left, (std::multiset<std::string>{"영희", "민수"}));
    }
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(1))));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(2))));
    EXPECT_EQ(console.Text().find("에러 : 삭제할 클라이언트를 찾을수 없습니다"), std::string::npos)
        << "a departure was cleaned up twice";
}

// A record that arrived before its connection was given up is not handled:
// a join never seats a connection that has already gone.
TEST_F(SessionTest, RemovedConnectionsQueuedJoinSeatsNobody) {
    for (int i = 0; i < 4; ++i) Connect(OverSocketPair);
    JoinPlayers(3);
    {
        GameServer::Guard guard;
        shutdown(Peer(3), SHUT_RD);
        ASSERT_TRUE(Send(3, NamedRecord(MSG_JOIN, "유령")));
        EXPECT_FALSE(gameServer.SendNotice(Number(3), "안녕"));
    }
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(3))));
    EXPECT_TRUE(NothingElseFor({0, 1, 2}));
    GameServer::Guard guard;
    EXPECT_EQ(playerRegistry.GetCount(), 3);
    EXPECT_FALSE(gameTable.IsInGame());
}

TEST_F(SessionTest, FifthPlayerJoinsARunningGame) {
    StartGame(5);
    ASSERT_TRUE(Send(4, NamedRecord(MSG_JOIN, "순이")));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3, 4}, {{MSG_ENTERED, "순이", nullptr, 5}}));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3, 4}));
    EXPECT_TRUE(console.WaitFor("5 명 / 플레이어 : 철수 영희 민수 지영 순이 \n"));
    {
        GameServer::Guard guard;
        EXPECT_TRUE(gameTable.IsInGame());
        EXPECT_EQ(Seat(4)->handCount, 0);
    }
    ArrangeGameEndingFlip();
    // The next game is dealt to the four the snapshot shows; the fifth waits.
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_STATE}, {MSG_NOTICE}, {MSG_NOTICE}, {MSG_NOTICE}, {MSG_NEW_GAME}}));
        GameMessage dealt = ReceiveState(i);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(dealt.players[slot].handCount, 14) << "slot " << slot;
        ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_NOTICE, nullptr, "철수 님의 차례입니다"}}));
    }
    {
        GameServer::Guard guard;
        EXPECT_EQ(gameTable.GetPlayerCount(), 4);
        EXPECT_EQ(Seat(4)->handCount, 0);
        EXPECT_FALSE(Seat(4)->dealt);
    }
    // A waiting player holds no cards in the game: leaving does not stop it.
    ClosePeer(4);
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_LEFT, "순이", nullptr, 4}}));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3}));
    GameServer::Guard guard;
    EXPECT_TRUE(gameTable.IsInGame());
}

TEST_F(SessionTest, ConnectionThatNeverJoinedLeavesUnannounced) {
    for (int i = 0; i < 4; ++i) Connect();
    JoinPlayers(3);
    ClosePeer(2);
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_LEFT, "민수", nullptr, 2}}));
    // The last removed name is still 민수: it must not be announced again.
    ClosePeer(3);
    EXPECT_TRUE(console.WaitFor("에러 : 0\n에러 : 삭제할 클라이언트를 찾을수 없습니다\n" + LeaveLines(Number(3)) +
                                "2 명 / 플레이어 : 철수 영희 \n"));
    EXPECT_TRUE(NothingElseFor({0, 1}));
}

// One seat per connection; it leaves under the name it joined with.
TEST_F(SessionTest, RepeatedJoinRegistersNothing) {
    Connect();
    Connect();
    const char* const names[] = {"영희", "철수"};
    JoinPlayers(2, names);
    for (int join = 0; join < 3; ++join) ASSERT_TRUE(Send(1, NamedRecord(MSG_JOIN, "돌이")));
    ASSERT_TRUE(Send(0, NamedRecord(MSG_CHAT, "영희", SYNC_TEXT)));
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_CHAT, "영희", SYNC_TEXT}}));
    {
        GameServer::Guard guard;
        EXPECT_EQ(playerRegistry.GetCount(), 2);
    }
    ClosePeer(1);
    EXPECT_TRUE(ReceivesInOrder(Peer(0), {{MSG_LEFT, "철수", nullptr, 1}}));
    EXPECT_TRUE(console.WaitFor(LeaveLines(Number(1)) + "1 명 / 플레이어 : 영희 \n"));
}

// The server lets a player go (a computer player giving its seat): the
// connection is shut down, the others are told once, and the player's own
// session leaves without telling it again.
TEST_F(SessionTest, DismissedPlayerIsShutDownAndToldGoneOnce) {
    Connect();
    Connect();
    JoinPlayers(2);
    {
        GameServer::Guard guard;
        gameServer.DismissPlayer(Number(1));
        EXPECT_EQ(playerRegistry.GetCount(), 1);
    }
    EXPECT_TRUE(ReceivesInOrder(Peer(0), {{MSG_LEFT, "영희", nullptr, 1}}));
    EXPECT_TRUE(SeesClosed(Peer(1)));
    EXPECT_TRUE(console.WaitFor("1 명 / 플레이어 : 철수 \n" + LeaveLines(Number(1)) + "1 명 / 플레이어 : 철수 \n"));
    EXPECT_TRUE(NothingElseFor({0}));
}

TEST_F(SessionTest, PeerTextIsPrintedWithControlBytesShownAsQuestionMarks) {
    Connect();
    const char* const names[] = {"철\a수"};
    JoinPlayers(1, names);
    ASSERT_TRUE(Send(0, NamedRecord(MSG_CHAT, "철\a수", "가\t나\x1b[2J")));
    EXPECT_TRUE(ReceivesInOrder(Peer(0), {{MSG_CHAT, "철\a수", "가\t나\x1b[2J"}})) << "relayed byte for byte";
    EXPECT_TRUE(console.WaitFor("1 명 / 플레이어 : 철?수 \n[" + std::to_string(Number(0)) + "] 철?수 - 가?나?[2J\n"));
}

TEST_F(SessionTest, NoticeWithALongNameIsCutAtAWholeCharacter) {
    for (int i = 0; i < 4; ++i) Connect();
    std::string longName(253, 'a');
    const char* const names[] = {longName.c_str(), "영희", "민수", "지영"};
    JoinPlayers(3, names);
    ASSERT_TRUE(Send(3, NamedRecord(MSG_JOIN, "지영")));
    // 253 bytes, the blank, and no room for both bytes of the next character.
    std::string cut = longName + " ";
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_ENTERED}, {MSG_NEW_GAME}, {MSG_STATE}, {MSG_NOTICE, nullptr, cut.c_str()}}));
}

// How small a send buffer must be for exactly `messages` whole records to fit
// into a socket pair that nobody reads.
int SendBufferHolding(int messages) {
    GameMessage record = MakeMessage(MSG_NOTICE);
    for (int size = 1024; size < 65536; size += 64) {
        SocketPair probe;
        setsockopt(probe.server, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        int fitted = 0;
        while (send(probe.server, &record, sizeof(record), MSG_DONTWAIT | MSG_NOSIGNAL) == sizeof(record)) ++fitted;
        if (fitted == messages) return size;
        if (fitted > messages) break;
    }
    return -1;
}

int fourRecordBuffer = -1;

// The winner's connection takes four records and then stalls; with nothing
// allowed to queue, the next send to it fails, as a stalled player's does
// once its queue is full.
bool OverSocketPairStallingAfterFourRecords(SocketHandle& serverEnd, SocketHandle& peerEnd) {
    if (!OverSocketPair(serverEnd, peerEnd)) return false;
    return setsockopt(serverEnd, SOL_SOCKET, SO_SNDBUF, &fourRecordBuffer, sizeof(fourRecordBuffer)) == 0;
}

// The fourth join's announcement of the game fails to the first player, who
// is removed: three are left, and no game is dealt.
TEST_F(SessionTest, StartAnnouncementThatLosesAPlayerDealsNothing) {
    fourRecordBuffer = SendBufferHolding(4);
    ASSERT_GT(fourRecordBuffer, 0) << "no send buffer size holds exactly four records here";
    NothingMayQueue();
    Connect(OverSocketPairStallingAfterFourRecords);
    for (int i = 1; i < 4; ++i) Connect(OverSocketPair);
    // The first player never reads: its four joins' records fill it.
    for (int joining = 0; joining < 4; ++joining) {
        ASSERT_TRUE(Send(joining, NamedRecord(MSG_JOIN, NAMES[joining])));
        for (int i = 1; i <= joining; ++i) {
            ASSERT_TRUE(ReceivesInOrder(Peer(i), {{MSG_ENTERED, NAMES[joining], nullptr, joining + 1}}));
        }
        if (joining == 0) {
            ASSERT_TRUE(console.WaitFor("1 명 / 플레이어 : 철수 \n"));
        }
    }
    // The announcement reaches the others past the failed send; then they
    // learn of the departure.
    EXPECT_TRUE(AllReceive({1, 2, 3}, {{MSG_NEW_GAME}, {MSG_LEFT, "철수", nullptr, 3}}));
    ASSERT_TRUE(Send(1, NamedRecord(MSG_CHAT, "영희", SYNC_TEXT)));
    EXPECT_TRUE(AllReceive({1, 2, 3}, {{MSG_CHAT, "영희", SYNC_TEXT}})) << "no deal came first";
    GameServer::Guard guard;
    EXPECT_FALSE(gameTable.IsInGame());
    EXPECT_EQ(gameTable.GetTurnPlayer(), nullptr);
}

TEST_F(SessionTest, GameStoppedWhileAnnouncingTheNextOneIsNotDealt) {
    fourRecordBuffer = SendBufferHolding(4);
    ASSERT_GT(fourRecordBuffer, 0) << "no send buffer size holds exactly four records here";
    NothingMayQueue();
    for (int i = 0; i < 3; ++i) Connect(OverSocketPair);
    Connect(OverSocketPairStallingAfterFourRecords);
    JoinPlayers(3);
    ASSERT_TRUE(Send(3, NamedRecord(MSG_JOIN, NAMES[3])));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_ENTERED}, {MSG_NEW_GAME}, {MSG_STATE}, {MSG_NOTICE}}));
    ArrangeGameEndingFlip();
    // To the fourth player go the snapshot, the turn, the elimination and
    // the winner; the announcement of the next game is the one that fails.
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, "철수")));
    EXPECT_TRUE(AllReceive({0, 1, 2}, {{MSG_STATE}, {MSG_NOTICE}, {MSG_NOTICE}, {MSG_NOTICE, nullptr, "지영님이 이 게임에서 승리하였습니다"},
                                       {MSG_NEW_GAME}, {MSG_NOTICE, nullptr, "게임이 중지되었습니다"},
                                       {MSG_LEFT, "지영", nullptr, 3}}));
    EXPECT_TRUE(console.WaitFor("에러 : " + std::to_string(NetNoBufferSpaceError()) +
                                "\n알림 : 게임을 종료합니다\n에러 : 통신에 실패하였습니다. - " +
                                std::to_string(Number(3)) + "\n"));
    GameServer::Guard guard;
    EXPECT_FALSE(gameTable.IsInGame());
    EXPECT_EQ(gameTable.GetTurnPlayer(), nullptr);
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_EQ(Seat(seat)->hand, nullptr);
        EXPECT_EQ(Seat(seat)->handCount, 0);
    }
}

struct RefusedName {
    const char* label;
    const char* name;
    const char* notice;
};

const RefusedName REFUSED_NAMES[] = {
    {"taken", "철수", JOIN_NAME_TAKEN},
    {"empty", "", JOIN_NAME_BLANK},
    {"blanks", " \t ", JOIN_NAME_BLANK},
    {"full-width blank", "\xA1\xA1", JOIN_NAME_BLANK},
};

// Each refusal goes to the joining connection alone, which stays and may
// try again; another name then joins as any name does.
TEST_F(SessionTest, NameThatIsTakenOrBlankIsRefusedAndAnotherOneJoins) {
    Connect();
    Connect();
    JoinPlayers(1);
    for (const RefusedName& refused : REFUSED_NAMES) {
        SCOPED_TRACE(refused.label);
        ASSERT_TRUE(Send(1, NamedRecord(MSG_JOIN, refused.name)));
        EXPECT_TRUE(ReceivesInOrder(Peer(1), {{MSG_NOTICE, nullptr, refused.notice}}));
        EXPECT_TRUE(NothingElseFor({0}));
    }
    ASSERT_TRUE(Send(1, NamedRecord(MSG_JOIN, "영희")));
    EXPECT_TRUE(AllReceive({0, 1}, {{MSG_ENTERED, "영희", nullptr, 2}}));
    GameServer::Guard guard;
    EXPECT_EQ(playerRegistry.GetCount(), 2);
}

TEST_F(SessionTest, TooManyRefusedNamesAndAFullWaitingListTurnTheConnectionAway) {
    // Four seats and four waiting: the ninth name finds no room.
    StartGame(10);
    JoinPlayersFrom(4, 8);
    ASSERT_TRUE(Send(8, NamedRecord(MSG_JOIN, NAMES[8])));
    EXPECT_TRUE(ReceivesInOrder(Peer(8), {{MSG_NOTICE, nullptr, JOIN_WAITING_LIST_FULL}}));
    EXPECT_TRUE(SeesClosed(Peer(8)));
    // A connection that keeps sending refused names.
    for (int attempt = 1; attempt < 5; ++attempt) {
        ASSERT_TRUE(Send(9, NamedRecord(MSG_JOIN, "철수")));
        ASSERT_TRUE(ReceivesInOrder(Peer(9), {{MSG_NOTICE, nullptr, JOIN_NAME_TAKEN}}));
    }
    ASSERT_TRUE(Send(9, NamedRecord(MSG_JOIN, "")));
    EXPECT_TRUE(ReceivesInOrder(Peer(9), {{MSG_NOTICE, nullptr, JOIN_NAME_BLANK}, {MSG_NOTICE, nullptr, JOIN_TOO_MANY_TRIES}}));
    EXPECT_TRUE(SeesClosed(Peer(9)));
    EXPECT_TRUE(NothingElseFor({0, 1, 2, 3, 4, 5, 6, 7}));
}

// A connection that never joins goes once its time is up, unannounced; the
// game at the table goes on.
TEST_F(SessionTest, AConnectionThatDoesNotJoinInTimeIsClosed) {
    StartGame();
    TimeLimits(std::chrono::milliseconds(100), Connection::WHOLE_RECORD_LIMIT);
    int stranger = Connect();
    EXPECT_TRUE(SeesClosed(Peer(stranger)));
    EXPECT_TRUE(console.WaitFor("에러 : " + std::to_string(NetTimedOutError()) +
                                "\n에러 : 삭제할 클라이언트를 찾을수 없습니다\n" + LeaveLines(Number(stranger))));
    ASSERT_TRUE(Send(0, NamedRecord(MSG_TURN, NAMES[0])));
    EXPECT_TRUE(AllReceive({0, 1, 2, 3}, {{MSG_STATE}, {MSG_NOTICE, nullptr, "영희 님의 차례입니다"}}));
}

// A seated player whose record stops short of its end holds the table only
// until its time is up: it leaves like any broken connection, and the others
// are told.
TEST_F(SessionTest, ARecordThatStopsHalfwayEndsThatConnection) {
    TimeLimits(Connection::JOIN_LIMIT, std::chrono::milliseconds(200));
    StartGame();
    GameMessage turn = NamedRecord(MSG_TURN, NAMES[0]);
    ASSERT_EQ(send(Peer(0), &turn, MESSAGE_SIZE - 1, MSG_NOSIGNAL), static_cast<ssize_t>(MESSAGE_SIZE - 1));
    EXPECT_TRUE(AllReceive({1, 2, 3}, {{MSG_NOTICE, nullptr, "게임이 중지되었습니다"}, {MSG_LEFT, NAMES[0], nullptr, 3}}));
    EXPECT_TRUE(console.WaitFor("에러 : " + std::to_string(NetTimedOutError()) + "\n알림 : 게임을 종료합니다\n" +
                                LeaveLines(Number(0))));
    EXPECT_TRUE(SeesClosed(Peer(0)));
    ASSERT_TRUE(Send(1, NamedRecord(MSG_CHAT, NAMES[1], SYNC_TEXT)));
    EXPECT_TRUE(AllReceive({1, 2, 3}, {{MSG_CHAT, NAMES[1], SYNC_TEXT}}));
}

}  // namespace
