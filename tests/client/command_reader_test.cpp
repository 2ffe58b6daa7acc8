/*
 * Drives the client's line reading, sending and receiving over a local socket pair, with the test
 * as both the keyboard and the server. Lines typed into a captured console are read by the reader,
 * whose records travel through the link to the other end, where the test picks them up and
 * compares them; printed lines are taken from the console. All of it runs on one thread, so a test
 * types first, then makes the reading call, then checks. Two parameterised suites build on the
 * same fixture, one for command lines and one for the ways a run ends.
 */
#include "client/command_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/captured_console.h"
#include "tests/support/named_record.h"
#include "client/ending_words.h"
#include "client/server_link.h"
#include "client/table_renderer.h"
#include "client/table_state.h"
#include "shared/join_notices.h"

namespace {

const std::string NAME_PROMPT = "\r이름을 입력하여 주세요 : ";
const std::string HELP_LINE = "도움말 : /턴 - 카드내기, /종 - 종치기, /카드 - 카드보기, /? - 도움말\n";
const std::string WRONG_COMMAND_LINE = "에러 : 잘못된 명령어 입니다\n";
const std::string MORE_HELP_LINES =
    "도움말 : 같은 명령 /턴 = /xjs /t /turn /f /flip,  /종 = /whd /b /bell /r /ring\n"
    "도움말 : 같은 명령 /카드 = /zkem /c /card /cards,  /h /help /도움말 = 모두 보기\n"
    "도움말 : 점수 승 - 맞게 친 종과 이긴 게임, 패 - 잘못 친 종과 탈락\n";
// Takes the place of a MessageType in CommandCase, which is why `sentType` there is a plain int.
constexpr int NOTHING_SENT = -1;

// The expected drawing comes from ShowTable itself, so tests that use it check which snapshot is
// drawn, not how the table looks. The local console takes over as the standard one only until this
// returns; its destructor puts the caller's back.
std::string DrawingOf(const GameMessage& snapshot) {
    CapturedConsole console;
    ShowTable(snapshot);
    return console.TakeOutput();
}

// A client whose connection is one end of a socket pair; the test is the
// server at the other end.
class ClientTest : public ::testing::Test {
protected:
    // The link must exist before the reader that is built on it. The client gets ends[0] and the
    // test keeps ends[1]; TearDown closes both.
    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        link = std::make_unique<ServerLink>(ends[0]);
        reader = std::make_unique<CommandReader>(*link, table);
    }
    void TearDown() override {
        close(ends[0]);
        if (ends[1] >= 0) close(ends[1]);
    }

    // The -1 keeps TearDown from closing the descriptor a second time, when its number might
    // already belong to something else, and tells ServerEndOpen that there is nothing left to read
    // from.
    void CloseServerEnd() {
        close(ends[1]);
        ends[1] = -1;
    }
    bool ServerEndOpen() const { return ends[1] >= 0; }

    // The one message the client has sent, or false when it sent nothing.
    bool Sent(GameMessage& message) {
        // The client sends on this same thread, so whatever it sent is already queued and there is
        // no need to wait; a blocking recv would hang where nothing was sent. At most one record
        // is taken per call, so a second call that returns false shows that nothing followed the
        // first. EAGAIN is the only error that counts as "nothing sent".
        ssize_t got = recv(ends[1], &message, sizeof(message), MSG_DONTWAIT);
        if (got < 0) {
            EXPECT_EQ(errno, EAGAIN);
        }
        if (got <= 0) return false;
        EXPECT_EQ(got, static_cast<ssize_t>(MESSAGE_SIZE));
        return true;
    }

    // Takes the join record off the socket and the prompt off the console, so that the checks
    // after it see only what their own line caused.
    void Join(const std::string& name) {
        console.Type(name + "\n");
        EXPECT_TRUE(reader->EnterName());
        GameMessage join;
        ASSERT_TRUE(Sent(join));
        console.TakeOutput();
    }

    // The exit code of the run's end, after its last lines.
    int EndingCode(const ClientEnd& end) { return ShowEndingWords(end, table.Seated(), table.TurnedAwayWhy()); }

    // Declared first and so destroyed last: the reader goes before the link and the table it was
    // given, and the captured console stays the standard one until all of them are gone.
    CapturedConsole console;
    TableState table;
    int ends[2] = {-1, -1};
    std::unique_ptr<ServerLink> link;
    std::unique_ptr<CommandReader> reader;
};

const std::string BLANK_NAME_LINE = "에러 : 이름이 비어 있습니다. 다른 사람에게 보일 이름을 입력하여 주세요\n";
// A Korean character takes two bytes: 127 of them make 254 and leave room for one letter, while
// 128 make 256 and are refused.
const std::string LONG_NAME_LINE = "에러 : 이름이 너무 깁니다. 255바이트(한글 약 127자)까지 쓸 수 있습니다\n";

std::string Repeated(const std::string& text, size_t times) {
    std::string repeated;
    for (size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A blank line, one of spaces alone or one too long is told why it is asked again.
TEST_F(ClientTest, NamePromptReturnsUntilANameOf1To255BytesIsTyped) {
    // One EnterName call goes through all four lines: the empty one, the 256 bytes and the three
    // spaces are each refused and prompted again, and the 255 bytes are taken. That makes four
    // prompts and three refusals.
    console.Type("\n" + std::string(256, 'x') + "\n   \n" + std::string(255, 'y') + "\n");
    EXPECT_TRUE(reader->EnterName());
    EXPECT_EQ(console.TakeOutput(), NAME_PROMPT + BLANK_NAME_LINE + NAME_PROMPT + LONG_NAME_LINE + NAME_PROMPT +
                                        BLANK_NAME_LINE + NAME_PROMPT);
    GameMessage join;
    ASSERT_TRUE(Sent(join));
    GameMessage expected = MakeMessage(MSG_JOIN);
    // The whole record is compared, so stray bytes behind the name or in the unused fields would
    // fail the test as well.
    std::memset(expected.name, 'y', 255);
    EXPECT_EQ(std::memcmp(&join, &expected, MESSAGE_SIZE), 0);
    EXPECT_FALSE(Sent(join));
}

// `typed` has no line feed; the test adds it. After a line that is to be refused the test also
// types 철수, so that the prompt gets a name it can take.
struct NameCase {
    const char* what;
    std::string typed;
    std::string refusal;  // empty when the name is taken
};

// The name field holds 255 bytes of CP949, where a Korean character takes two.
const NameCase NAME_CASES[] = {
    {"255 bytes", std::string(255, 'n'), ""},
    {"256 bytes", std::string(256, 'n'), LONG_NAME_LINE},
    {"127 Korean characters", Repeated("한", 127), ""},
    {"127 Korean characters and a letter", Repeated("한", 127) + "a", ""},
    {"128 Korean characters", Repeated("한", 128), LONG_NAME_LINE},
    {"127 Korean characters and two letters", Repeated("한", 127) + "ab", LONG_NAME_LINE},
    {"longer than a chat line", std::string(600, 'n'), LONG_NAME_LINE},
    {"spaces alone", "  ", BLANK_NAME_LINE},
};

// Both prompts, the first and the one after the server refused a name, take
// a name up to the field's size and say why they refuse any other line.
TEST_F(ClientTest, EachNamePromptTakesANameThatFitsAndSaysWhyItRefusesOthers) {
    // Each case gets a fresh table and reader, so no name or refusal carries over from the one
    // before. The link is shared, which is why each case must also take its own join record off
    // the socket.
    for (bool askedAgain : {false, true}) {
        for (const NameCase& test : NAME_CASES) {
            SCOPED_TRACE(std::string(test.what) + (askedAgain ? ", asked again" : ", first prompt"));
            TableState state;
            CommandReader nameReader(*link, state);
            // After this notice the next line given to ReadCommand is taken as a name and sent as
            // a join, not as chat.
            if (askedAgain) state.TakeArrival(NamedRecord(MSG_NOTICE, "", JOIN_NAME_TAKEN));
            console.Type(test.typed + "\n" + (test.refusal.empty() ? "" : "철수\n"));
            // EnterName keeps asking until a name is taken, but ReadCommand handles one line per
            // call, so a refused line needs the second call below to reach 철수.
            EXPECT_TRUE(askedAgain ? nameReader.ReadCommand() : nameReader.EnterName());
            if (askedAgain && !test.refusal.empty()) {
                EXPECT_TRUE(nameReader.ReadCommand());
            }
            // EnterName prints the first prompt itself. ReadCommand prints one only after a
            // refusal, so a name accepted when asked again leaves no output at all.
            std::string before = askedAgain ? "" : NAME_PROMPT;
            EXPECT_EQ(console.TakeOutput(), before + (test.refusal.empty() ? "" : test.refusal + NAME_PROMPT));
            GameMessage join;
            ASSERT_TRUE(Sent(join));
            EXPECT_EQ(join.type, MSG_JOIN);
            EXPECT_EQ(std::string(join.name), test.refusal.empty() ? test.typed : "철수");
            EXPECT_FALSE(Sent(join)) << "a refused line sent nothing";
        }
    }
}

// A CP949 code with no character: the console makes two "?" of it.
const std::string UNASSIGNED = "\xC9\xA1";
// The number counts the question marks sent, not the characters typed: the single unassigned code
// is two bytes and gives 2.
const std::string TWO_REPLACED = "알림 : 탁자에서 쓸 수 없는 글자 2개는 ?로 바뀌어 보내졌습니다\n";

// The others see "?" where the table's charset has no character: a sender on
// a terminal is told once for the line, a pipe keeps its lines.
TEST_F(ClientTest, ASenderOnATerminalIsToldOfCharactersSentAsQuestionMarks) {
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        // Stands in for the fixture's console during this pass, so the same reader runs once on a
        // terminal and once on a pipe.
        CapturedConsole shown(terminal);
        shown.Type("철" + UNASSIGNED + "\n");
        ASSERT_TRUE(reader->EnterName());
        GameMessage sent;
        ASSERT_TRUE(Sent(sent));
        EXPECT_STREQ(sent.name, "철??");
        // Behind the prompt, where a terminal's own echo of Enter would have ended the line.
        EXPECT_EQ(shown.TakeOutput().find(TWO_REPLACED.substr(0, 40)) != std::string::npos, terminal);

        // Three question marks arrive, but the notice still says 2, because the one typed by hand
        // is not counted.
        shown.Type("a?" + UNASSIGNED + "\n" + "plain ?\n");
        ASSERT_TRUE(reader->ReadCommand());
        ASSERT_TRUE(Sent(sent));
        EXPECT_STREQ(sent.text, "a???");
        EXPECT_EQ(shown.TakeOutput(), terminal ? TWO_REPLACED : "");
        ASSERT_TRUE(reader->ReadCommand());
        ASSERT_TRUE(Sent(sent));
        EXPECT_STREQ(sent.text, "plain ?");
        EXPECT_EQ(shown.TakeOutput(), "") << "a question mark typed as such";
    }
}

// When `drawsTable` is set, `printed` is not looked at.
struct CommandCase {
    const char* what;
    std::string line;
    int sentType;          // NOTHING_SENT when the line stays local
    std::string sentText;  // for chat
    std::string printed;
    bool drawsTable = false;  // then it prints the drawing of the all-zero snapshot
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.what; }

// ClientTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CommandTable : public ClientTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTable, EachLineSendsOrPrintsItsOwnThing) {
    const CommandCase& c = GetParam();
    Join("철수");
    console.Type(c.line + "\n");
    EXPECT_TRUE(reader->ReadCommand());
    // No state has been stored since the fixture was made, so the table command draws the empty
    // starting snapshot.
    EXPECT_EQ(console.TakeOutput(), c.drawsTable ? DrawingOf(MakeMessage(MSG_JOIN)) : c.printed);
    GameMessage sent;
    if (c.sentType == NOTHING_SENT) {
        EXPECT_FALSE(Sent(sent));
        return;
    }
    ASSERT_TRUE(Sent(sent));
    GameMessage expected = MakeMessage(static_cast<MessageType>(c.sentType));
    std::strcpy(expected.name, "철수");
    // Only the text's own bytes are copied and the rest of the field stays as MakeMessage left it,
    // so the 511-byte line must arrive uncut with nothing stray behind it.
    std::memcpy(expected.text, c.sentText.data(), c.sentText.size());
    EXPECT_EQ(std::memcmp(&sent, &expected, MESSAGE_SIZE), 0) << "type " << sent.type << " text " << sent.text;
}

// A command must match the whole line, with Latin letters in either case: "/TURN" turns, but "/t "
// with a space is a wrong command and sends nothing. Only a slash in first place makes a command,
// so " /턴" goes out as chat, space included. An empty line is chat here, though the name prompt
// refuses it. "/?" prints one help line, and the word forms print all of them.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandTable,
    ::testing::Values(CommandCase{"turn", "/턴", MSG_TURN, "", ""},
                      CommandCase{"bell", "/종", MSG_BELL, "", ""},
                      CommandCase{"help", "/?", NOTHING_SENT, "", HELP_LINE},
                      CommandCase{"table", "/카드", NOTHING_SENT, "", "", true},
                      CommandCase{"turn and a space", "/턴 ", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      CommandCase{"slash alone", "/", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      CommandCase{"bell twice", "/종종", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      CommandCase{"table with an argument", "/카드 1", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      CommandCase{"unknown command", "/hello", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      // What a Korean keyboard types with its input method off, and Latin guesses.
                      CommandCase{"turn, input method off", "/xjs", MSG_TURN, "", ""},
                      CommandCase{"turn, short", "/t", MSG_TURN, "", ""},
                      CommandCase{"turn, caps lock", "/TURN", MSG_TURN, "", ""},
                      CommandCase{"flip", "/flip", MSG_TURN, "", ""},
                      CommandCase{"bell, input method off", "/whd", MSG_BELL, "", ""},
                      CommandCase{"bell, short", "/b", MSG_BELL, "", ""},
                      CommandCase{"ring", "/ring", MSG_BELL, "", ""},
                      CommandCase{"bell, word", "/Bell", MSG_BELL, "", ""},
                      CommandCase{"table, input method off", "/zkem", NOTHING_SENT, "", "", true},
                      CommandCase{"cards", "/cards", NOTHING_SENT, "", "", true},
                      CommandCase{"help, short", "/h", NOTHING_SENT, "", HELP_LINE + MORE_HELP_LINES},
                      CommandCase{"help, word", "/help", NOTHING_SENT, "", HELP_LINE + MORE_HELP_LINES},
                      CommandCase{"help, korean word", "/도움말", NOTHING_SENT, "", HELP_LINE + MORE_HELP_LINES},
                      CommandCase{"flip, short", "/f", MSG_TURN, "", ""},
                      CommandCase{"ring, short", "/R", MSG_BELL, "", ""},
                      CommandCase{"card", "/card", NOTHING_SENT, "", "", true},
                      CommandCase{"short turn and a space", "/t ", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      CommandCase{"two letters", "/tb", NOTHING_SENT, "", WRONG_COMMAND_LINE},
                      CommandCase{"space before slash", " /턴", MSG_CHAT, " /턴", ""},
                      CommandCase{"empty line", "", MSG_CHAT, "", ""},
                      CommandCase{"korean chat", "안녕하세요 여러분", MSG_CHAT, "안녕하세요 여러분", ""},
                      CommandCase{"turn without slash", "턴", MSG_CHAT, "턴", ""},
                      CommandCase{"chat of 511 bytes", std::string(511, 'c'), MSG_CHAT, std::string(511, 'c'), ""}));

TEST_F(ClientTest, RestOfALongLineIsDroppedNotReadAsTheNextLine) {
    Join("철수");
    // Of the 600 bytes 511 are sent and 89 dropped. Were those 89 left in the input, the second
    // ReadCommand would send them as chat instead of answering "/?".
    console.Type(std::string(600, 'c') + "\n/?\n");
    EXPECT_TRUE(reader->ReadCommand());
    GameMessage sent;
    ASSERT_TRUE(Sent(sent));
    EXPECT_EQ(std::string(sent.text), std::string(511, 'c'));
    EXPECT_TRUE(reader->ReadCommand());
    EXPECT_EQ(console.TakeOutput(), HELP_LINE);
    EXPECT_FALSE(Sent(sent));
}

TEST_F(ClientTest, TableCommandDrawsTheStoredSnapshot) {
    Join("철수");
    // The values differ from the empty starting table, so a reader that drew anything but the
    // stored snapshot would fail.
    GameMessage snapshot = MakeMessage(MSG_STATE);
    std::strcpy(snapshot.players[0].name, "영희");
    snapshot.players[0].topFruit = 4;
    snapshot.players[0].topCount = 3;
    snapshot.players[0].handCount = 13;
    table.StoreState(snapshot);
    console.Type("/카드\n");
    EXPECT_TRUE(reader->ReadCommand());
    EXPECT_EQ(console.TakeOutput(), DrawingOf(snapshot));
}

// Declared ahead because the rows hold pointers to its members, while the class itself needs
// EndingCase as its parameter type.
class EndingTable;

// One way the client's run ends: what happened before, the call it ends in,
// the exit code and the last lines.
struct EndingCase {
    const char* what;
    void (EndingTable::*before)();
    ClientEnd (EndingTable::*ending)();
    int exitCode;
    std::string printed;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.what; }

// The steps are public so that the rows, which stand outside the class, can take their addresses.
class EndingTable : public ClientTest, public ::testing::WithParamInterface<EndingCase> {
public:
    void EndOfInputAtTheNamePrompt() {
        console.Type("\n");
        console.EndInput();
    }
    void EndOfInputAtACommand() {
        Join("철수");
        console.EndInput();
    }
    // The server end is closed before the line is typed, so it is the send that fails, with EPIPE,
    // and not a receive.
    void LineForAServerThatHasGone() {
        Join("철수");
        CloseServerEnd();
        console.Type("hello\n");
    }
    void ServerGoneWithinARecordOnceSeated() {
        Join("철수");
        // The entry under the joined name is what counts as having a seat: with it a lost
        // connection ends with code 0, without it with code 1.
        table.TakeArrival(NamedRecord(MSG_ENTERED, "철수"));
        char half[100] = {};
        // These 100 bytes are only part of a record, so Receive must report the end and not hand
        // over a partial message.
        ASSERT_EQ(send(ends[1], half, sizeof(half), 0), 100);
        CloseServerEnd();
    }
    void ServerGoneBeforeTheOwnEntry() {
        Join("철수");
        CloseServerEnd();
    }
    void WaitingListFull() {
        Join("철수");
        // The table keeps the notice's text as the reason, and the ending words repeat it after
        // the error line.
        table.TakeArrival(NamedRecord(MSG_NOTICE, "", JOIN_WAITING_LIST_FULL));
    }

    // The calls that can end a run share one signature, so a row can name any of them. The
    // reader's calls only return false; the cause has to be asked from Ended afterwards.
    ClientEnd EnterName() {
        EXPECT_FALSE(reader->EnterName());
        return reader->Ended();
    }
    ClientEnd ReadCommand() {
        EXPECT_FALSE(reader->ReadCommand());
        return reader->Ended();
    }
    ClientEnd Receive() {
        GameMessage received;
        ClientEnd end;
        EXPECT_FALSE(link->Receive(received, end));
        return end;
    }
    // Reads nothing from the socket: the notice has already been given to the table, so the end
    // can be made by hand.
    ClientEnd ConnectionEnded() { return ClientEnd{ClientEnd::Cause::CONNECTION_ENDED, 0}; }
};

// Turned away before any seat: in words, and an exit code that says it failed.
const std::string NOT_SEATED_LINE = "알림 : 게임 중이거나 자리가 차서 앉지 못했습니다. 잠시 후 다시 접속하세요\n";

TEST_P(EndingTable, EachEndHasItsCodeAndItsLinesAndSendsNothingMore) {
    const EndingCase& c = GetParam();
    // A failed ASSERT inside a step returns from that step only; this stops the test before it
    // runs the ending on a half-made setup.
    ASSERT_NO_FATAL_FAILURE((this->*c.before)());
    EXPECT_EQ(EndingCode((this->*c.ending)()), c.exitCode);
    EXPECT_EQ(console.TakeOutput(), c.printed);
    GameMessage sent;
    // With the server end closed the descriptor is -1, and recv would fail with something other
    // than EAGAIN, which Sent reports as a failure.
    if (ServerEndOpen()) {
        EXPECT_FALSE(Sent(sent));
    }
}

// Code 1 is for a connection that ends before the client has a seat. The end of the input and a
// failed send give 0 even though no entry has arrived in those rows.
INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTable,
    ::testing::Values(
        EndingCase{"end of input at the name prompt", &EndingTable::EndOfInputAtTheNamePrompt,
                   &EndingTable::EnterName, 0, NAME_PROMPT + BLANK_NAME_LINE + NAME_PROMPT},
        EndingCase{"end of input at a command", &EndingTable::EndOfInputAtACommand, &EndingTable::ReadCommand, 0, ""},
        EndingCase{"failed send", &EndingTable::LineForAServerThatHasGone, &EndingTable::ReadCommand, 0,
                   "에러 : " + std::to_string(EPIPE) + "\n"},
        EndingCase{"server gone within a record once seated", &EndingTable::ServerGoneWithinARecordOnceSeated,
                   &EndingTable::Receive, 0, "에러 : 0\n"},
        EndingCase{"server gone before the own entry", &EndingTable::ServerGoneBeforeTheOwnEntry,
                   &EndingTable::Receive, 1, "에러 : 0\n" + NOT_SEATED_LINE},
        EndingCase{"waiting list full", &EndingTable::WaitingListFull, &EndingTable::ConnectionEnded, 1,
                   "에러 : 0\n알림 : 접속 거절 - " + std::string(JOIN_WAITING_LIST_FULL) + "\n"}));

TEST_F(ClientTest, ReceiveFromCollectsAWholeMessageSentInPieces) {
    GameMessage message = MakeMessage(MSG_NOTICE);
    std::strcpy(message.text, "조각");
    const char* bytes = reinterpret_cast<const char*>(&message);
    // The record is split at byte 700, so a Receive that settled for the first piece would return
    // an incomplete message.
    ASSERT_EQ(send(ends[1], bytes, 700, 0), 700);
    ASSERT_EQ(send(ends[1], bytes + 700, MESSAGE_SIZE - 700, 0), static_cast<ssize_t>(MESSAGE_SIZE - 700));
    GameMessage received;
    // Filled with a pattern first, so that bytes Receive failed to write would show up in the
    // comparison.
    std::memset(&received, 0xAB, sizeof(received));
    ClientEnd end;
    EXPECT_TRUE(link->Receive(received, end));
    EXPECT_EQ(std::memcmp(&received, &message, MESSAGE_SIZE), 0);
}

}  // namespace
