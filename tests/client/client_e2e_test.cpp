// The real bell_client, driven through a pipe, against a server the test
// plays itself in a private network.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shared/join_notices.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/scripted_server.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/named_record.h"
#include "tests/support/occurrences.h"

namespace {

// Upper limit for each wait; a wait that finds what it wants ends sooner.
constexpr int PATIENCE = 10000;  // milliseconds; only against hangs

const std::string CONNECTED_LINE = "알림 : 토파룬 서버에 접속하였습니다.\n";
const std::string NAME_PROMPT = "\r이름을 입력하여 주세요 : ";

class ClientProgram : public ::testing::Test {
protected:
    // Runs before each test body, so that Listen and StartClient happen inside the test network. A
    // fatal failure here makes gtest skip the body.
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
    }

    // Runs the client under a UTF-8 locale, which is why Type and Shows convert their CP949 text.
    // A failed ASSERT leaves this helper but not the calling test.
    void StartClient(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv = {ProgramPath("bell_client")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(client.Start(argv, {"LC_ALL=C.UTF-8"}));
    }
    void Type(const std::string& cp949) { ASSERT_TRUE(client.WriteInput(ToUtf8(cp949))); }
    bool Shows(const std::string& cp949) { return client.WaitForOutput(ToUtf8(cp949), PATIENCE); }
    std::string Output() { return ToCp949(client.Output()); }

    // The client started, connected and its join as 철수 received.
    void JoinAsCheolsu() {
        ASSERT_TRUE(server.Listen());
        StartClient();
        ASSERT_TRUE(server.Accept(PATIENCE));
        Type("철수\n");
        ExpectReceived(MSG_JOIN, "철수");
    }

    void ExpectReceived(int type, const char* name, const char* text = "") {
        GameMessage received;
        ASSERT_TRUE(server.Receive(received, PATIENCE)) << "nothing of type " << type;
        GameMessage expected = NamedRecord(static_cast<MessageType>(type), name, text);
        EXPECT_EQ(std::memcmp(&received, &expected, MESSAGE_SIZE), 0) << "type " << received.type;
    }

    ScriptedServer server;
    ChildProcess client;
};

// Nothing listens in the test network, so the connection is refused and the first line carries
// that errno, 111 on Linux. Comparing the whole output also shows that no banner is printed before
// a connection stands.
TEST_F(ClientProgram, WithoutServerItPrintsBothErrorLinesAndEndsWithCodeOne) {
    StartClient();
    EXPECT_EQ(client.Wait(PATIENCE), 1);
    EXPECT_EQ(Output(), "에러 : " + std::to_string(ECONNREFUSED) + "\n에러 : 서버에 접속하지 못했습니다.\n");
}

// On a pipe the number stands alone, whatever it is.
TEST_F(ClientProgram, AnUnreachableNetworkPrintsItsBareNumberOnAPipe) {
    if (!UnroutedAddressIsUnreachable()) GTEST_SKIP() << "this network routes " << UNROUTED_ADDRESS;
    StartClient({UNROUTED_ADDRESS});
    EXPECT_EQ(client.Wait(PATIENCE), 1);
    EXPECT_EQ(Output(), "에러 : " + std::to_string(ENETUNREACH) + "\n에러 : 서버에 접속하지 못했습니다.\n");
}

struct ArgumentCase {
    const char* argument;
    int exitCode;
    std::string output;
};

const char USAGE[] =
    "사용법 : bell_client [주소[:포트]]\n"
    "  주소     게임 서버의 IPv4 주소나 컴퓨터 이름 (기본 127.0.0.1)\n"
    "  포트     게임 서버의 포트 (기본 4040)\n"
    "  게임 중  /턴 카드내기, /종 종치기, /카드 카드보기, /? 도움말, Ctrl-D 나가기\n"
    "  같은 명령 /턴 = /xjs /t /turn /f /flip,  /종 = /whd /b /bell /r /ring\n"
    "  같은 명령 /카드 = /zkem /c /card /cards,  /h /help /도움말 = 모두 보기\n"
    "  점수 승 - 맞게 친 종과 이긴 게임, 패 - 잘못 친 종과 탈락\n"
    "  80x24 이상의 터미널에서는 빈 줄에서 Space 종치기, Enter 카드내기, PgUp/PgDn 지난 메시지\n";
const char NOT_CONNECTED[] = "에러 : 서버에 접속하지 못했습니다.\n";
const std::string NOT_DOTTED = "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - ";
const std::string NOT_HOST_TEXT = "에러 : 주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다 - ";
const std::string BAD_PORT = "에러 : 포트는 1에서 65535 사이의 수입니다 - ";
const std::string NOT_FOUND = "에러 : 이 이름의 IPv4 주소를 찾지 못했습니다. 이름이 맞는지 확인하여 주세요 - ";
const std::string IPV6 = "에러 : IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요 - ";

const ArgumentCase ARGUMENT_CASES[] = {
    {"--help", 0, USAGE},
    {"-h", 0, USAGE},
    {"10.0.0.256", 1, NOT_DOTTED + "10.0.0.256\n" + NOT_CONNECTED},
    {"no-such-table.invalid", 1, NOT_FOUND + "no-such-table.invalid\n" + NOT_CONNECTED},
    {"127.0.0.1:", 1, "에러 : ':' 뒤에 포트 번호가 없습니다 - 127.0.0.1:\n" + std::string(NOT_CONNECTED)},
    {"127.0.0.1:0", 1, BAD_PORT + "127.0.0.1:0\n" + NOT_CONNECTED},
    {"localhost:65536", 1, BAD_PORT + "localhost:65536\n" + NOT_CONNECTED},
    {"[::1]:4040", 1, IPV6 + "[::1]:4040\n" + NOT_CONNECTED},
    // Options the client does not take are no address either.
    {"--help=1", 1, NOT_HOST_TEXT + "--help=1\n" + NOT_CONNECTED},
    {"--", 1, NOT_HOST_TEXT + "--\n" + NOT_CONNECTED},
};

// With no listener, a connection attempt after --help would add error lines and end with code 1.
TEST_F(ClientProgram, HelpAndAnAddressThatIsNoneAreAnsweredWithoutConnecting) {
    for (const ArgumentCase& test : ARGUMENT_CASES) {
        ChildProcess program;
        ASSERT_TRUE(program.Start({ProgramPath("bell_client"), test.argument}, {"LC_ALL=C.UTF-8"}));
        EXPECT_EQ(program.Wait(PATIENCE), test.exitCode) << test.argument;
        EXPECT_EQ(ToCp949(program.Output()), test.output) << test.argument;
    }
}

// A server that closes before the client has a seat (a game runs, the table
// is full) turns it away: the plain "에러 : " line, then why in words, and an
// exit code that says it failed.
TEST_F(ClientProgram, ServerThatClosesAtOnceEndsItWithCodeOneAndWordsAfterTheBanner) {
    const std::string notSeated = "에러 : 0\n알림 : 게임 중이거나 자리가 차서 앉지 못했습니다. 잠시 후 다시 접속하세요\n";
    ASSERT_TRUE(server.Listen());
    StartClient();
    ASSERT_TRUE(server.Accept(PATIENCE));
    // No record has been sent, so the client meets a plain end of stream, which it prints as error
    // 0.
    server.CloseConnection();
    EXPECT_EQ(client.Wait(PATIENCE), 1);
    std::string output = Output();
    // The banner is skipped by size, 22 * 79 = 1738 bytes, not compared. The size check has to
    // come before the substr calls, because substr throws when its start lies past the end.
    size_t banner = 22 * 79;  // 22 lines of 78 bytes and their line feeds
    ASSERT_GE(output.size(), banner + CONNECTED_LINE.size());
    EXPECT_EQ(output.substr(banner, CONNECTED_LINE.size()), CONNECTED_LINE);
    std::string rest = output.substr(banner + CONNECTED_LINE.size());
    // The prompt may or may not have come before the receive failed.
    EXPECT_TRUE(rest == notSeated || rest == NAME_PROMPT + notSeated || rest == "에러 : 0\n" + NAME_PROMPT +
                                                                             notSeated.substr(std::strlen("에러 : 0\n")))
        << ToUtf8(rest);
}

// A machine's name is looked up, and a port after it is the one dialled.
TEST_F(ClientProgram, ReachesAServerByNameAndOnAPortOfItsOwn) {
    for (auto [argument, port] : {std::pair{"localhost", SERVER_PORT}, std::pair{"localhost:4041", 4041},
                                  std::pair{"127.0.0.1:4042", 4042}}) {
        SCOPED_TRACE(argument);
        ScriptedServer table;
        ChildProcess program;
        ASSERT_TRUE(table.Listen(port));
        ASSERT_TRUE(program.Start({ProgramPath("bell_client"), argument}, {"LC_ALL=C.UTF-8"}));
        ASSERT_TRUE(table.Accept(PATIENCE));
        ASSERT_TRUE(program.WaitForOutput(ToUtf8(NAME_PROMPT), PATIENCE)) << program.Output();
        program.CloseInput();
        EXPECT_EQ(program.Wait(PATIENCE), 0);
    }
}

TEST_F(ClientProgram, PlaysAConversationAndEndsWithCodeZeroAtEndOfInput) {
    ASSERT_TRUE(server.Listen());
    StartClient({"127.0.0.1", "ignored"});
    ASSERT_TRUE(server.Accept(PATIENCE));
    ASSERT_TRUE(Shows(NAME_PROMPT));
    Type("\n철수\n");
    ExpectReceived(MSG_JOIN, "철수");

    GameMessage entered = NamedRecord(MSG_ENTERED, "철수");
    entered.playerCount = 1;
    ASSERT_TRUE(server.Send(entered));
    ASSERT_TRUE(Shows("\r알림 : 철수님이 입장하였습니다\n\r알림 : 현재 총원은 1 명 입니다.\n"));

    Type("안녕하세요\n/턴\n/종\n/?\n/턴 \n");
    ExpectReceived(MSG_CHAT, "철수", "안녕하세요");
    ExpectReceived(MSG_TURN, "철수");
    ExpectReceived(MSG_BELL, "철수");
    ASSERT_TRUE(Shows("도움말 : /턴 - 카드내기, /종 - 종치기, /카드 - 카드보기, /? - 도움말\n"
                      "에러 : 잘못된 명령어 입니다\n"));

    GameMessage state = MakeMessage(MSG_STATE);
    std::strcpy(state.players[0].name, "철수");
    state.players[0].handCount = 14;
    state.players[0].topFruit = 3;
    state.players[0].topCount = 5;
    ASSERT_TRUE(server.Send(state));
    GameMessage chat = NamedRecord(MSG_CHAT, "영희", "반가워");
    ASSERT_TRUE(server.Send(chat));
    ASSERT_TRUE(Shows("[철수 : 0승0패] 14장" + std::string(21, ' ') + "[ : 0승0패] 0장\n"));
    ASSERT_TRUE(Shows("\r[영희] 반가워\n"));

    client.CloseInput();
    EXPECT_EQ(client.Wait(PATIENCE), 0);
    GameMessage after;
    EXPECT_FALSE(server.Receive(after, PATIENCE)) << "nothing more is sent after the end of input";
}

// The seats a hosting server tells on the entry are for the table in place:
// on a pipe the chat that follows comes right after the entry's lines, as
// it does from a server that tells none.
TEST_F(ClientProgram, SeatsToldOnTheEntryPrintNothingOnAPipe) {
    ASSERT_NO_FATAL_FAILURE(JoinAsCheolsu());
    GameMessage entered = NamedRecord(MSG_ENTERED, "철수");
    entered.playerCount = 2;
    ASSERT_TRUE(server.Send(entered));
    ASSERT_TRUE(server.Send(SeatsTold({"영희", "철수"})));
    ASSERT_TRUE(server.Send(NamedRecord(MSG_CHAT, "영희", "반가워")));
    const std::string entryLines = "\r알림 : 철수님이 입장하였습니다\n\r알림 : 현재 총원은 2 명 입니다.\n";
    ASSERT_TRUE(Shows(entryLines + "\r[영희] 반가워\n"));
    server.CloseConnection();
    EXPECT_EQ(client.Wait(PATIENCE), 0);
}

TEST_F(ClientProgram, MessagesArrivingDuringTheBellWaitForIt) {
    ASSERT_NO_FATAL_FAILURE(JoinAsCheolsu());
    GameMessage entered = NamedRecord(MSG_ENTERED, "철수");
    ASSERT_TRUE(server.Send(entered));
    GameMessage bell = NamedRecord(MSG_BELL, "영희");
    GameMessage notice = NamedRecord(MSG_NOTICE, "", "영희님이 카드 3장을 가져갑니다");
    ASSERT_TRUE(server.Send(bell));
    ASSERT_TRUE(server.Send(notice));
    const std::string bellLines = "땡! 땡! 땡! 땡! 땡! \r\n알림 : 영희님이 종을 쳤습니다\n";
    ASSERT_TRUE(Shows(bellLines + "\r알림 : 영희님이 카드 3장을 가져갑니다\n"));
    server.CloseConnection();
    EXPECT_EQ(client.Wait(PATIENCE), 0);
    std::string output = Output();
    EXPECT_EQ(output.substr(output.size() - std::string("에러 : 0\n").size()), "에러 : 0\n");
}

}  // namespace

namespace {

// A name the server refuses is asked for again; the next one joins.
TEST_F(ClientProgram, RefusedNameIsAskedForAgain) {
    ASSERT_TRUE(server.Listen());
    StartClient();
    ASSERT_TRUE(server.Accept(PATIENCE));
    ASSERT_TRUE(Shows(NAME_PROMPT));
    for (const char* refusal : {JOIN_NAME_TAKEN, JOIN_NAME_BLANK, JOIN_NAME_AWAY_ELSEWHERE}) {
        SCOPED_TRACE(ToUtf8(refusal));
        Type("철수\n");
        ExpectReceived(MSG_JOIN, "철수");
        ASSERT_TRUE(server.Send(NamedRecord(MSG_NOTICE, "", refusal)));
        ASSERT_TRUE(Shows("\r알림 : " + std::string(refusal) + "\n" + NAME_PROMPT));
    }
    Type("\n영희\n");
    ExpectReceived(MSG_JOIN, "영희");
    GameMessage entered = NamedRecord(MSG_ENTERED, "영희");
    entered.playerCount = 1;
    ASSERT_TRUE(server.Send(entered));
    Type("/t\n");
    ExpectReceived(MSG_TURN, "영희");
}

// Turned away in words: the server's notice, why after the error line, a
// failing exit code.
TEST_F(ClientProgram, TurnedAwayItSaysWhyAndEndsWithCodeOne) {
    ASSERT_TRUE(server.Listen());
    StartClient();
    ASSERT_TRUE(server.Accept(PATIENCE));
    Type("철수\n");
    ExpectReceived(MSG_JOIN, "철수");
    ASSERT_TRUE(server.Send(NamedRecord(MSG_NOTICE, "", JOIN_WAITING_LIST_FULL)));
    server.CloseConnection();
    EXPECT_EQ(client.Wait(PATIENCE), 1);
    std::string ending = "\r알림 : " + std::string(JOIN_WAITING_LIST_FULL) + "\n에러 : 0\n알림 : 접속 거절 - " +
                         JOIN_WAITING_LIST_FULL + "\n";
    std::string output = Output();
    ASSERT_GE(output.size(), ending.size());
    EXPECT_EQ(output.substr(output.size() - ending.size()), ending) << ToUtf8(output);
}

// A flood of bells is read as it comes: the chat behind it shows while the
// first bell's strokes are hardly over, and every ringer is named once.
TEST_F(ClientProgram, FloodOfBellsDoesNotStallTheReading) {
    constexpr int BELLS = 200;
    ASSERT_TRUE(server.Listen());
    StartClient();
    ASSERT_TRUE(server.Accept(PATIENCE));
    Type("철수\n");
    ExpectReceived(MSG_JOIN, "철수");
    GameMessage bell = NamedRecord(MSG_BELL, "영희");
    for (int i = 0; i < BELLS; ++i) ASSERT_TRUE(server.Send(bell));
    GameMessage chat = NamedRecord(MSG_CHAT, "민수", "아직 있니");
    ASSERT_TRUE(server.Send(chat));
    ASSERT_TRUE(Shows("\r[민수] 아직 있니\n"));
    std::string output = Output();
    EXPECT_EQ(CountOccurrences(output, "영희님이 종을 쳤습니다"), static_cast<size_t>(BELLS));
    EXPECT_EQ(output.find("땡! 땡! 땡! 땡! 땡! \r\n알림 : 영희님이 종을 쳤습니다\n"),
              output.rfind("땡! 땡! 땡! 땡! 땡! \r\n알림 : 영희님이 종을 쳤습니다\n"))
        << "one sequence of strokes";
}

}  // namespace
