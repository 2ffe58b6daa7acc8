// A table that copes with people, on the real server: the turn clock plays
// for an idle player, a seat survives its player's drop and takes the player
// back, an out player's leave is told as a leave, strangers wait for the
// next game, the server's own computer
// players keep the table at four, whoever joins is told who sits there, and
// no one address fills the waiting list or takes seats with idle names.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/computer_seats.h"
#include "shared/join_notices.h"
#include "tests/reliability/real_server_test.h"

namespace {

const int WAIT_MS = 20000;
const char* const TIME_UP_END = "님의 시간이 다 되어 서버가 카드를 뒤집습니다";
const char* const SEAT_KEPT_END = "님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다";

std::vector<std::string> WithMachineSpeedChat(std::vector<std::string> options) {
    options.insert(options.end(), MACHINE_SPEED_CHAT.begin(), MACHINE_SPEED_CHAT.end());
    return options;
}

std::string TurnNotice(const std::string& name) { return name + " 님의 차례입니다"; }

// Reads until a notice with this text; the last snapshot read on the way is
// kept in `state` (left alone when none came).
bool ReadToNotice(RawClient& client, const std::string& text, GameMessage& state) {
    GameMessage message;
    while (client.Receive(message, WAIT_MS)) {
        if (message.type == MSG_STATE) state = message;
        if (NoticeText(message) == text) return true;
    }
    return false;
}

// Reads until a record of `type` that names `name`.
bool ReadToNamed(RawClient& client, int type, const std::string& name, GameMessage& message) {
    while (client.ReceiveType(type, message, WAIT_MS)) {
        if (FieldsEqual(message.name, NAME_SIZE, name.c_str(), NAME_SIZE)) return true;
    }
    return false;
}

bool Seated(const GameMessage& state, const std::string& name) {
    for (const PlayerSnapshot& seat : state.players) {
        if (FieldsEqual(seat.name, NAME_SIZE, name.c_str(), NAME_SIZE)) return true;
    }
    return false;
}

class HostedTableTest : public RealServerTest {
protected:
    TablePlayers table{{"사과", "포도", "딸기", "수박"}};
};

// Nobody flips for the first seat: the server does, turn after turn, and
// the others' game goes on between.
TEST_F(HostedTableTest, ClockPlaysTheIdlePlayersTurnsAndTheOthersPlayOn) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat({"--turn-seconds", "2"})));
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameMessage state = MakeMessage(MSG_NOTICE);
        ASSERT_TRUE(ReadToNotice(table.Client(1), table.Name(0) + TIME_UP_END, state));
        ASSERT_TRUE(ReadToNotice(table.Client(1), TurnNotice(table.Name(1)), state));
        EXPECT_EQ(state.players[0].handCount, 13 - round);
        SeatViews views;
        ASSERT_TRUE(table.Sync(views));
        for (int seat = 1; seat < table.Seats(); ++seat) {
            ASSERT_TRUE(table.Exchange(seat, RawClient::Turn(table.Name(seat).c_str()), views));
            ASSERT_TRUE(HasType(views[seat], MSG_STATE)) << DescribeRecords(views[seat]);
        }
        ASSERT_EQ(table.TurnSeat(), 0);
    }
}

// The fourth player drops: the three play on while the server flips for
// the away seat; the same name from another address gets nothing; the
// player comes back from its own address to the same hand and scores; a
// stranger who joins meanwhile waits for the next game.
TEST_F(HostedTableTest, KeptSeatTakesItsPlayerBackFromTheSameAddressOnly) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat({"--keep-seats"})));
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    SeatViews views;
    ASSERT_TRUE(table.Exchange(0, RawClient::Turn(table.Name(0).c_str()), views));
    size_t leaves = server.Count(LEAVE_LINE);
    table.Vacate(3);
    table.Client(3).Close();
    ASSERT_TRUE(server.WaitForCount(LEAVE_LINE, leaves + 1, WAIT_MS));
    ASSERT_TRUE(table.Sync(views));
    for (int seat = 0; seat < 3; ++seat) {
        SCOPED_TRACE(DescribeRecords(views[seat]));
        EXPECT_TRUE(HasNotice(views[seat], (table.Name(3) + SEAT_KEPT_END).c_str()));
        EXPECT_FALSE(HasNotice(views[seat], GAME_STOPPED_NOTICE));
        EXPECT_FALSE(HasType(views[seat], MSG_LEFT));
    }
    for (int seat : {1, 2}) ASSERT_TRUE(table.Exchange(seat, RawClient::Turn(table.Name(seat).c_str()), views));
    GameMessage lastState = MakeMessage(MSG_NOTICE);
    ASSERT_TRUE(ReadToNotice(table.Client(0), TurnNotice(table.Name(0)), lastState)) << "the away seat was played";
    EXPECT_EQ(lastState.players[3].handCount, 13);

    RawClient impostor;
    ASSERT_TRUE(impostor.Connect(SERVER_PORT, WAIT_MS, "127.0.0.2"));
    ASSERT_TRUE(impostor.Send(RawClient::Join(table.Name(3).c_str())));
    GameMessage told;
    ASSERT_TRUE(impostor.Receive(told));
    EXPECT_EQ(NoticeText(told), JOIN_NAME_AWAY_ELSEWHERE);

    size_t joins = server.Count(JOIN_LINE);
    ASSERT_TRUE(table.Join(3));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, joins + 1, WAIT_MS));
    GameMessage entered, state;
    ASSERT_TRUE(table.Client(3).Receive(entered));
    EXPECT_EQ(entered.type, MSG_ENTERED);
    EXPECT_EQ(entered.playerCount, 4);
    ASSERT_TRUE(table.Client(3).Receive(state));
    ASSERT_EQ(state.type, MSG_STATE);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(state.players[slot].handCount, lastState.players[slot].handCount) << slot;
        EXPECT_EQ(state.players[slot].wins, lastState.players[slot].wins) << slot;
        EXPECT_EQ(state.players[slot].losses, lastState.players[slot].losses) << slot;
    }
    ASSERT_TRUE(table.Client(3).Receive(told));
    EXPECT_EQ(NoticeText(told), TurnNotice(table.Name(0)));

    RawClient stranger;
    ASSERT_TRUE(stranger.Connect());
    ASSERT_TRUE(stranger.Send(RawClient::Join("참외")));
    ASSERT_TRUE(stranger.ReceiveType(MSG_ENTERED, told));
    EXPECT_EQ(told.playerCount, 5);
    ASSERT_TRUE(stranger.Receive(told));
    EXPECT_EQ(NoticeText(told), JOIN_WAITS_FOR_NEXT_GAME);

    // The one the impostor's name was refused to plays on in its own seat.
    ASSERT_TRUE(table.Sync(views));
    for (int seat = 0; seat < 3; ++seat) {
        ASSERT_TRUE(table.Exchange(seat, RawClient::Turn(table.Name(seat).c_str()), views));
    }
    ASSERT_TRUE(table.Exchange(3, RawClient::Turn(table.Name(3).c_str()), views));
    EXPECT_TRUE(HasType(views[0], MSG_STATE)) << DescribeRecords(views[0]);
    EXPECT_EQ(server.Count(GAME_STOP_LINE), 0u);
}

size_t CountLeaves(const std::vector<GameMessage>& seen, const std::string& name) {
    size_t leaves = 0;
    for (const GameMessage& message : seen) {
        leaves += message.type == MSG_LEFT && FieldsEqual(message.name, NAME_SIZE, name.c_str(), NAME_SIZE);
    }
    return leaves;
}

// Nobody rings, so the first seat's cards are gone first and it is out; it
// then leaves. The others are told of a leave, with the three of them left,
// once: never the kept seat's words, and nothing more when the game they
// play on to its end removes the seat.
TEST_F(HostedTableTest, AnOutPlayersLeaveIsToldAsALeaveOnce) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat({"--keep-seats"})));
    ASSERT_NO_FATAL_FAILURE(SeatFourAndDeal(table));
    const std::string out = table.Name(0) + "님이 모든 카드를 소모하여 패배하였습니다";
    SeatViews views(table.Seats());
    while (!HasNotice(views[1], out.c_str())) {
        int seat = table.TurnSeat();
        ASSERT_GE(seat, 0);
        ASSERT_TRUE(table.Exchange(seat, RawClient::Turn(table.Name(seat).c_str()), views));
    }
    size_t leaves = server.Count(LEAVE_LINE);
    table.Vacate(0);
    table.Client(0).Close();
    ASSERT_TRUE(server.WaitForCount(LEAVE_LINE, leaves + 1, WAIT_MS));
    ASSERT_TRUE(table.Sync(views));
    for (int seat = 1; seat < table.Seats(); ++seat) {
        SCOPED_TRACE(DescribeRecords(views[seat]));
        EXPECT_EQ(CountLeaves(views[seat], table.Name(0)), 1u);
        EXPECT_FALSE(HasNotice(views[seat], (table.Name(0) + SEAT_KEPT_END).c_str()));
        for (const GameMessage& message : views[seat]) {
            if (message.type == MSG_LEFT) {
                EXPECT_EQ(message.playerCount, 3);
            }
        }
    }
    std::string roster = "3 명 / 플레이어 : " + table.Name(1) + " " + table.Name(2) + " " + table.Name(3) + " ";
    EXPECT_NE(server.Console().find(roster), std::string::npos) << ToUtf8(server.Console());

    bool won = false;
    size_t laterLeaves = 0;
    while (!won) {
        int seat = table.TurnSeat();
        ASSERT_GE(seat, 1);
        ASSERT_TRUE(table.Exchange(seat, RawClient::Turn(table.Name(seat).c_str()), views));
        won = HasNotice(views[1], (table.Name(3) + "님이 이 게임에서 승리하였습니다").c_str());
        laterLeaves += CountLeaves(views[1], table.Name(0));
    }
    ASSERT_TRUE(table.Sync(views));
    laterLeaves += CountLeaves(views[1], table.Name(0));
    EXPECT_EQ(laterLeaves, 0u) << "the leave was told again at the game's end";
    EXPECT_TRUE(server.WaitForCount(GAME_STOP_LINE, 1, WAIT_MS))
        << "the game was played to its end; three wait for a fourth";
}

// Two computer players and people: a person waiting beyond the four who has
// said something gets the seat of the computer player that sat down last
// before the next deal, and a table short of a player after a departure is
// refilled by one.
TEST_F(HostedTableTest, ComputerPlayersGiveWayAndRefillByTheRules) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat({"--computer-players", "2", "--level", "hard"})));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 2, WAIT_MS)) << "the computer players sat down";
    // Connected before the game, so that they may join while it runs.
    RawClient waiting[2];
    for (RawClient& person : waiting) ASSERT_TRUE(person.Connect());
    RawClient first, second;
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(second.Connect());
    ASSERT_TRUE(first.Send(RawClient::Join("하나")));
    ASSERT_TRUE(second.Send(RawClient::Join("두리")));
    GameMessage message;
    ASSERT_TRUE(second.ReceiveType(MSG_NEW_GAME, message, WAIT_MS));
    ASSERT_TRUE(waiting[0].Send(RawClient::Join("세찬")));
    ASSERT_TRUE(waiting[1].Send(RawClient::Join("네오")));
    ASSERT_TRUE(second.ReceiveType(MSG_ENTERED, message, WAIT_MS));
    ASSERT_TRUE(second.ReceiveType(MSG_ENTERED, message, WAIT_MS));
    ASSERT_EQ(message.playerCount, 6);
    for (int at = 0; at < 2; ++at) {
        const char* name = at == 0 ? "세찬" : "네오";
        ASSERT_TRUE(waiting[at].Send(RawClient::Chat(name, "왔어요")));
        ASSERT_TRUE(ReadToNamed(second, MSG_CHAT, name, message));
    }

    // A person leaves: the game stops, five are left, and the computer
    // player that sat down last makes room before the next deal. Whoever's
    // handling notices the departure first may deal before its MSG_LEFT.
    first.Close();
    bool firstLeft = false, computerLeft = false, announced = false, asked = false;
    GameMessage dealt = MakeMessage(MSG_NOTICE);
    while (!(firstLeft && dealt.type == MSG_STATE)) {
        ASSERT_TRUE(second.Receive(message, WAIT_MS)) << ToUtf8(server.Console());
        if (NoticeText(message) == GAME_STOPPED_NOTICE && !asked) {
            asked = second.Send(RawClient::Chat("두리", "다음 게임"));
        }
        auto names = [&](const char* name) { return FieldsEqual(message.name, NAME_SIZE, name, NAME_SIZE); };
        if (message.type == MSG_LEFT && names("하나")) firstLeft = true;
        if (message.type == MSG_LEFT && names("나래")) {
            computerLeft = true;
            EXPECT_EQ(message.playerCount, 4);
        }
        if (message.type == MSG_NEW_GAME) announced = computerLeft;
        if (message.type == MSG_STATE && announced && dealt.type != MSG_STATE) dealt = message;
    }
    for (const char* name : {"가온", "두리", "세찬", "네오"}) EXPECT_TRUE(Seated(dealt, name)) << ToUtf8(name);

    // Another leaves: three are left, and a computer player sits down.
    waiting[0].Close();
    ASSERT_TRUE(ReadToNamed(second, MSG_LEFT, "세찬", message));
    ASSERT_TRUE(ReadToNamed(second, MSG_ENTERED, "나래", message)) << ToUtf8(server.Console());
    EXPECT_EQ(message.playerCount, 4);
    ASSERT_TRUE(second.ReceiveType(MSG_NEW_GAME, message, WAIT_MS));
    ASSERT_TRUE(second.ReceiveType(MSG_STATE, message, WAIT_MS));
    EXPECT_TRUE(Seated(message, "나래"));
    EXPECT_EQ(server.Count("서버에 접속하였습니다"), 0u) << "the computer players say nothing on the console";
}

// One address joins four idle names beside two people and two computer
// players, as the hosting paths limit it: two of them wait, two are told why
// and closed, and a friend from another address still gets in. At the next
// deal the friend, who has said something, takes a computer player's seat;
// the other computer player keeps its own rather than give it to an idle
// name. (Without --keep-seats, so that a person's departure stops the game
// and the next deal comes at once; everybody connects before the game.)
TEST_F(HostedTableTest, OneAddressNeitherFillsTheWaitingListNorTakesSeatsWithIdleNames) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat(
        {"--computer-players", "2", "--level", "hard", "--waiting-per-address", "2"})));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 2, WAIT_MS)) << "the computer players sat down";
    RawClient first, second, idle[4], friendly;
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(second.Connect());
    for (RawClient& name : idle) ASSERT_TRUE(name.Connect(SERVER_PORT, WAIT_MS, "127.0.0.2"));
    ASSERT_TRUE(friendly.Connect(SERVER_PORT, WAIT_MS, "127.0.0.3"));
    // Let in before the deal, which closes whatever is accepted after it. A
    // descriptor is there from the accept on, before the server has looked
    // whether a game runs; a session's thread starts only once it is let in.
    ASSERT_TRUE(server.WaitForCounts(descriptors + 7, threads + 7, WAIT_MS));
    ASSERT_TRUE(first.Send(RawClient::Join("하나")));
    ASSERT_TRUE(second.Send(RawClient::Join("두리")));
    GameMessage message;
    ASSERT_TRUE(second.ReceiveType(MSG_NEW_GAME, message, WAIT_MS));

    const char* const idleNames[] = {"빈이름1", "빈이름2", "빈이름3", "빈이름4"};
    for (int at = 0; at < 4; ++at) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(idle[at].Send(RawClient::Join(idleNames[at])));
        ASSERT_TRUE(idle[at].Receive(message, WAIT_MS));
        if (at < 2) {
            EXPECT_EQ(message.type, MSG_ENTERED);
            EXPECT_EQ(message.playerCount, 5 + at);
            ASSERT_TRUE(idle[at].Receive(message, WAIT_MS));
            EXPECT_EQ(NoticeText(message), ComputerSeats::WAITING_HINT);
        } else {
            EXPECT_EQ(NoticeText(message), JOIN_ADDRESS_WAITING_FULL);
            EXPECT_TRUE(idle[at].WaitClosed(WAIT_MS));
        }
    }
    ASSERT_TRUE(friendly.Send(RawClient::Join("친구")));
    ASSERT_TRUE(friendly.Receive(message, WAIT_MS));
    ASSERT_EQ(message.type, MSG_ENTERED) << "the friend was refused: " << NoticeText(message);
    EXPECT_EQ(message.playerCount, 7);
    ASSERT_TRUE(friendly.Send(RawClient::Chat("친구", "저도 왔어요")));
    ASSERT_TRUE(ReadToNamed(friendly, MSG_CHAT, "친구", message));

    first.Close();
    std::string left;
    bool asked = false, announced = false;
    while (!(announced && message.type == MSG_STATE)) {
        ASSERT_TRUE(second.Receive(message, WAIT_MS)) << ToUtf8(server.Console());
        if (NoticeText(message) == GAME_STOPPED_NOTICE && !asked) asked = second.Send(RawClient::Chat("두리", "다음 게임"));
        if (message.type == MSG_LEFT) left += std::string(message.name) + " ";
        announced = announced || message.type == MSG_NEW_GAME;
    }
    // Whoever's handling notices the departure first may deal before its MSG_LEFT.
    EXPECT_NE(left.find("나래 "), std::string::npos) << "the computer player that sat down last gave way";
    EXPECT_EQ(left.find("가온 "), std::string::npos) << "the other kept its seat";
    EXPECT_TRUE(Seated(message, "친구"));
    EXPECT_TRUE(Seated(message, "가온")) << "a computer player's seat went to an idle name";
    EXPECT_FALSE(Seated(message, idleNames[1]));
}

// As `make play BOTS=1` starts it: the person who joins is told at once
// that the computer player sits there too; the one seated before is told
// only of the newcomer.
TEST_F(HostedTableTest, JoinerIsToldWhoSitsThereAlready) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat({"--tell-seats", "--computer-players", "1"})));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 1, WAIT_MS)) << "the computer player sat down";
    RawClient first, second;
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(first.Send(RawClient::Join("하나")));
    GameMessage message;
    ASSERT_TRUE(ReadToNamed(first, MSG_ENTERED, "하나", message));
    EXPECT_EQ(message.playerCount, 2);
    ASSERT_TRUE(first.Receive(message, WAIT_MS));
    ASSERT_TRUE(IsSeatsTold(message)) << "type " << message.type;
    EXPECT_EQ(message.playerCount, 2);
    EXPECT_TRUE(Seated(message, "가온"));
    EXPECT_TRUE(Seated(message, "하나"));

    ASSERT_TRUE(second.Connect());
    ASSERT_TRUE(second.Send(RawClient::Join("두리")));
    ASSERT_TRUE(ReadToNamed(second, MSG_ENTERED, "두리", message));
    ASSERT_TRUE(second.Receive(message, WAIT_MS));
    ASSERT_TRUE(IsSeatsTold(message));
    for (const char* name : {"가온", "하나", "두리"}) EXPECT_TRUE(Seated(message, name)) << ToUtf8(name);
    ASSERT_TRUE(ReadToNamed(first, MSG_ENTERED, "두리", message));
    ASSERT_TRUE(first.Send(RawClient::Chat("하나", "안녕")));
    ASSERT_TRUE(first.Receive(message, WAIT_MS));
    EXPECT_EQ(message.type, MSG_CHAT) << "nothing told to the one seated before";
}

// Rings as fast as the connection goes while another thread reads, flips on
// its own turn, and counts the bells it hears, the snapshots whose cards
// moved, and the cards the computer players flip.
class RingingPerson {
public:
    explicit RingingPerson(std::string name) : name(std::move(name)) {}
    ~RingingPerson() {
        done = true;
        if (ringer.joinable()) ringer.join();
        if (reader.joinable()) reader.join();
    }
    bool Join() { return client.Connect() && client.Send(RawClient::Join(name.c_str())); }
    void Start(const std::vector<std::string>& computers) {
        ringer = std::thread([this] { Ring(); });
        reader = std::thread([this, computers] { Read(computers); });
    }
    int ComputerFlips() const { return computerFlips; }
    int Bells() const { return bells; }
    int CardMoves() const { return cardMoves; }
    bool Failed() const { return failed; }

private:
    // One record at a time on the connection, from either thread.
    bool Send(const GameMessage& message) {
        std::lock_guard<std::mutex> guard(sending);
        return client.Send(message);
    }
    void Ring() {
        while (!done && Send(RawClient::Bell(name.c_str()))) {
        }
        if (!done) failed = true;
    }
    void Read(const std::vector<std::string>& computers) {
        std::vector<int> hands(computers.size(), -1);
        GameMessage message;
        while (!done) {
            if (!client.Receive(message, 100)) continue;
            if (NoticeText(message) == TurnNotice(name)) Send(RawClient::Turn(name.c_str()));
            if (message.type == MSG_BELL) ++bells;
            if (message.type != MSG_STATE) continue;
            CountFlips(message, computers, hands);
            if (CardsMoved(lastState, message)) ++cardMoves;
            lastState = message;
        }
    }
    // A miss changes only the scores.
    static bool CardsMoved(const GameMessage& before, const GameMessage& after) {
        for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
            const PlayerSnapshot& was = before.players[slot];
            const PlayerSnapshot& is = after.players[slot];
            if (was.handCount != is.handCount || was.topFruit != is.topFruit || was.topCount != is.topCount) return true;
        }
        return false;
    }
    void CountFlips(const GameMessage& state, const std::vector<std::string>& computers, std::vector<int>& hands) {
        for (const PlayerSnapshot& seat : state.players) {
            for (size_t at = 0; at < computers.size(); ++at) {
                if (!FieldsEqual(seat.name, NAME_SIZE, computers[at].c_str(), NAME_SIZE)) continue;
                if (seat.handCount == hands[at] - 1) ++computerFlips;
                hands[at] = seat.handCount;
            }
        }
    }

    std::string name;
    RawClient client;
    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    std::atomic<int> computerFlips{0};
    std::atomic<int> bells{0};
    std::atomic<int> cardMoves{0};
    GameMessage lastState = MakeMessage(MSG_STATE);
    std::mutex sending;
    std::thread ringer;
    std::thread reader;
};

// Two people ring in turn as fast as their connections go, beside two
// computer players: each one's ring is judged once on the same cards, never
// again because the other's miss changed the score board, and the computer
// players go on flipping, round after round.
TEST_F(HostedTableTest, TwoPeopleRingingInTurnDoNotStopTheComputerPlayers) {
    ASSERT_NO_FATAL_FAILURE(StartServer(WithMachineSpeedChat({"--computer-players", "2", "--level", "hard"})));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 2, WAIT_MS)) << "the computer players sat down";
    const std::vector<std::string> computers = {"가온", "나래"};
    RingingPerson first("하나"), second("두리");
    ASSERT_TRUE(first.Join());
    ASSERT_TRUE(second.Join());
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, 4, WAIT_MS));
    first.Start(computers);
    second.Start(computers);
    // Three rounds of the computer players' turns, should the table move.
    const int flips = 6;
    for (int look = 0; look < 600 && first.ComputerFlips() < flips && !first.Failed() && !second.Failed(); ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(first.Failed() || second.Failed()) << "a ringer was let go: " << ToUtf8(server.Console());
    EXPECT_GE(first.ComputerFlips(), flips) << "the computer players stopped flipping";
    // One bell from each ringer on the cards as dealt and after each move.
    EXPECT_LE(first.Bells(), 2 * (first.CardMoves() + 1)) << first.CardMoves() << " moves of the cards";
    EXPECT_EQ(server.Count(GAME_STOP_LINE), 0u);
}

}  // namespace
