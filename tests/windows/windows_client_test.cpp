// bell_client.exe against a scripted server, beside the Linux bell_client
// in the same conversation: on a pipe it writes the very CP949 bytes the
// Linux client's text stands for, and in a terminal (tmux, wine's console)
// its screen is the Linux client's scrolling console, Korean, aligned
// table, colours and all; typed Korean reaches the server as CP949, and a
// name is measured in CP949 against the name field.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/scripted_server.h"
#include "tests/e2e/tmux_terminal.h"
#include "tests/support/named_record.h"
#include "tests/windows/wine_session.h"

namespace {

constexpr int PATIENCE = 30000;  // milliseconds; only against hangs
// Too few rows for the Linux client's fixed layout: both show the scrolling console.
constexpr int TERMINAL_COLUMNS = 80;
constexpr int TERMINAL_ROWS = 20;
const char* const LAST_SCORE = "[지영 : 3승4패] 11장";

// What a client is driven through: its keyboard and its screen, as UTF-8
// the test types and reads, or as the bytes of a pipe.
class ClientSide {
public:
    virtual ~ClientSide() = default;
    virtual bool Type(const std::string& cp949Line) = 0;
    virtual bool Shows(const std::string& cp949, int milliseconds) = 0;
};

class PipeClient : public ClientSide {
public:
    PipeClient(std::vector<std::string> argv, bool windows) : windows(windows) {
        started = process.Start(argv, {"LC_ALL=C.UTF-8"});
    }
    bool Type(const std::string& cp949Line) override { return process.WriteInput(Local(cp949Line) + "\n"); }
    bool Shows(const std::string& cp949, int milliseconds) override {
        return process.WaitForOutput(Local(cp949), milliseconds);
    }
    ChildProcess process;
    bool started = false;

private:
    // The Windows client's pipe carries CP949, the Linux one's the locale's UTF-8.
    std::string Local(const std::string& cp949) const { return windows ? cp949 : ToUtf8(cp949); }
    bool windows;
};

class TerminalClient : public ClientSide {
public:
    TerminalClient(const std::string& label, const std::string& command)
        : terminal(label, TERMINAL_COLUMNS, command + "; sleep 60", TERMINAL_ROWS) {}
    bool Type(const std::string& cp949Line) override { return terminal.Type(ToUtf8(cp949Line)); }
    bool Shows(const std::string& cp949, int milliseconds) override {
        return terminal.WaitFor(ToUtf8(cp949), milliseconds);
    }
    TmuxTerminal terminal;
};

// A name of 256 bytes in CP949, one more than the name field holds, is
// refused with the reason.
void TypeANameTooLong(ClientSide& client) {
    std::string longName;
    for (int character = 0; character < 128; ++character) longName += "한";
    ASSERT_TRUE(client.Type(longName));
    ASSERT_TRUE(client.Shows("에러 : 이름이 너무 깁니다. 255바이트(한글 약 127자)까지 쓸 수 있습니다", PATIENCE));
}

// One conversation: the client joins as 철수 (after a name too long, when
// asked to) and says hello in Korean, the server answers with the entry, a
// chat with a control byte and the table.
void Converse(ScriptedServer& server, ClientSide& client, bool nameTooLongFirst = false) {
    ASSERT_TRUE(server.Accept(PATIENCE));
    ASSERT_TRUE(client.Shows("이름을 입력하여 주세요 :", PATIENCE));
    if (nameTooLongFirst) {
        ASSERT_NO_FATAL_FAILURE(TypeANameTooLong(client));
    }
    ASSERT_TRUE(client.Type("철수"));
    GameMessage join;
    ASSERT_TRUE(server.Receive(join, PATIENCE));
    EXPECT_EQ(join.type, MSG_JOIN);
    EXPECT_STREQ(join.name, "철수") << "the typed name arrives as CP949";
    GameMessage entered = NamedRecord(MSG_ENTERED, "철수");
    entered.playerCount = 4;
    ASSERT_TRUE(server.Send(entered));
    ASSERT_TRUE(client.Shows("현재 총원은 4", PATIENCE));

    ASSERT_TRUE(client.Type("안녕하세요 ♡"));
    GameMessage chat;
    ASSERT_TRUE(server.Receive(chat, PATIENCE));
    EXPECT_EQ(chat.type, MSG_CHAT);
    EXPECT_STREQ(chat.text, "안녕하세요 ♡") << "typed Korean arrives as CP949";
    ASSERT_TRUE(server.Send(NamedRecord(MSG_CHAT, "영희", "반가워\x1B[2J요")));
    // Longer than a row: a terminal breaks it between words.
    ASSERT_TRUE(server.Send(
        NamedRecord(MSG_NOTICE, "", "지영이님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다")));
    ASSERT_TRUE(server.Send(SampleTable()));
    ASSERT_TRUE(client.Shows(LAST_SCORE, PATIENCE));
}

// On a terminal: a character CP949 lacks goes out as "?", and the sender is told.
void TypeWhatTheTableCannotCarry(ScriptedServer& server, TerminalClient& client) {
    ASSERT_TRUE(client.terminal.Type(ToUtf8("좋아요 ") + "\xE2\x9C\x93"));  // a check mark, in UTF-8
    GameMessage chat;
    ASSERT_TRUE(server.Receive(chat, PATIENCE));
    EXPECT_EQ(chat.type, MSG_CHAT);
    EXPECT_STREQ(chat.text, "좋아요 ?");
    EXPECT_TRUE(client.Shows("알림 : 탁자에서 쓸 수 없는 글자 1개는 ?로 바뀌어 보내졌습니다", PATIENCE));
}

class WindowsClient : public WineTest {};

TEST_F(WindowsClient, OnAPipeWritesTheCp949BytesOfTheLinuxClientsText) {
    std::string outputs[2];
    for (bool windows : {false, true}) {
        ScriptedServer server;
        ASSERT_TRUE(server.Listen());
        PipeClient client(
            windows ? WindowsProgram("bell_client") : std::vector<std::string>{ProgramPath("bell_client")}, windows);
        ASSERT_TRUE(client.started);
        Converse(server, client, true);
        server.CloseConnection();
        EXPECT_EQ(client.process.Wait(PATIENCE), 0);
        outputs[windows] = windows ? client.process.Output() : ToCp949(client.process.Output());
    }
    EXPECT_NE(outputs[1].find("[영희] 반가워?[2J요\n"), std::string::npos) << "a peer's control byte is \"?\"";
    EXPECT_NE(outputs[1].find("현재 총원은 4 명 입니다.\n"), std::string::npos) << "the classic spacing";
    EXPECT_NE(outputs[1].find("서버가 대신 카드를 뒤집습니다\n"), std::string::npos) << "one line, unbroken";
    EXPECT_EQ(outputs[1], outputs[0]);
}

TEST_F(WindowsClient, InATerminalShowsTheLinuxClientsScrollingConsole) {
    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    std::string screens[2];
    for (bool windows : {false, true}) {
        ScriptedServer server;
        ASSERT_TRUE(server.Listen());
        TerminalClient client(windows ? "bell-windows-client" : "bell-linux-client",
                              windows ? WindowsCommand("bell_client") : ProgramPath("bell_client"));
        ASSERT_TRUE(client.terminal.Started());
        Converse(server, client);
        TypeWhatTheTableCannotCarry(server, client);
        screens[windows] = client.terminal.Capture(true);
    }
    EXPECT_EQ(StripEscapes(screens[1]), StripEscapes(screens[0]));
    std::string shown = StripEscapes(screens[1]);
    EXPECT_NE(shown.find(ToUtf8("알림 : 현재 총원은 4명입니다.")), std::string::npos) << shown;
    EXPECT_NE(shown.find(ToUtf8("대신 카드를\n뒤집습니다")), std::string::npos) << "broken between words: " << shown;
    EXPECT_EQ(screens[1], screens[0]) << "the same colours";
}

}  // namespace
