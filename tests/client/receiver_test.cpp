#include "client/receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "tests/support/captured_console.h"
#include "client/table_state.h"
#include "client/message_pacer.h"
#include "client/table_renderer.h"

namespace {

// Instead of waiting, the test notes each pause where it falls in the output.
void NotePause(int milliseconds) { StandardConsole().Write(("{" + std::to_string(milliseconds) + "}").c_str()); }

class ReceiverTest : public ::testing::Test {
protected:
    void SetUp() override { previousPause = ReplacePause(NotePause); }
    void TearDown() override { ReplacePause(previousPause); }

    std::string Handle(const GameMessage& message) {
        HandleServerMessage(message);
        return console.TakeOutput();
    }
    std::string StoredDrawing() {
        tableState.ShowLastState();
        return console.TakeOutput();
    }

    CapturedConsole console;
    PauseProcedure previousPause = nullptr;
};

GameMessage Message(int type, const std::string& name, const std::string& text, int playerCount = 0) {
    GameMessage message = MakeMessage(static_cast<MessageType>(type));
    std::memcpy(message.name, name.data(), std::min(name.size(), sizeof(message.name)));
    std::memcpy(message.text, text.data(), std::min(text.size(), sizeof(message.text)));
    message.playerCount = playerCount;
    return message;
}

struct PrintCase {
    const char* what;
    GameMessage message;
    std::string printed;
};

void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.what; }

class PrintedMessages : public ReceiverTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintedMessages, EachTypePrintsItsLines) { EXPECT_EQ(Handle(GetParam().message), GetParam().printed); }

const std::string COUNTDOWN =
    "\r\n알림 : 새로운 게임을 시작하겠습니다\n"
    "\r알림 : 5초 후 게임을 시작합니다\n{1000}"
    "\r알림 : 4초 후 게임을 시작합니다\n{1000}"
    "\r알림 : 3초 후 게임을 시작합니다\n{1000}"
    "\r알림 : 2초 후 게임을 시작합니다\n{1000}"
    "\r알림 : 1초 후 게임을 시작합니다\n{1000}";

INSTANTIATE_TEST_SUITE_P(
    Types, PrintedMessages,
    ::testing::Values(
        PrintCase{"chat", Message(MSG_CHAT, "철수", "안녕"), "\r[철수] 안녕\n"},
        PrintCase{"empty chat", Message(MSG_CHAT, "철수", ""), "\r[철수] \n"},
        PrintCase{"chat forging a line", Message(MSG_CHAT, "철수", "\r\n알림 : 가짜\033[2J"),
                  "\r[철수] ??알림 : 가짜?[2J\n"},
        PrintCase{"fields without terminator", Message(MSG_CHAT, std::string(300, 'n'), std::string(600, 't')),
                  "\r[" + std::string(256, 'n') + "] " + std::string(512, 't') + "\n"},
        PrintCase{"entered", Message(MSG_ENTERED, "영희", "", 4),
                  "\r알림 : 영희님이 입장하였습니다\n\r알림 : 현재 총원은 4 명 입니다.\n"},
        PrintCase{"left", Message(MSG_LEFT, "영\a희", "", -1),
                  "\r알림 : 영?희님이 퇴장하였습니다\n\r알림 : 현재 총원은 -1 명 입니다.\n"},
        PrintCase{"notice", Message(MSG_NOTICE, "", "게임이 중지되었습니다"), "\r알림 : 게임이 중지되었습니다\n"},
        PrintCase{"empty notice", Message(MSG_NOTICE, "ignored", ""), "\r알림 : \n"},
        PrintCase{"bell", Message(MSG_BELL, "철수", "ignored"),
                  "땡! {500}땡! {500}땡! {500}땡! {500}땡! {500}\r\n알림 : 철수님이 종을 쳤습니다\n{1000}"},
        PrintCase{"new game", Message(MSG_NEW_GAME, "x", "y", 3), COUNTDOWN}));

TEST_F(ReceiverTest, StateIsStoredAndDrawnAndTheSecondOfTwoStays) {
    GameMessage first = MakeMessage(MSG_STATE);
    first.players[0].topFruit = 1;
    first.players[0].topCount = 1;
    GameMessage second = MakeMessage(MSG_STATE);
    std::strcpy(second.players[3].name, "민수");
    second.players[3].topFruit = 2;
    second.players[3].topCount = 5;

    std::string firstDrawing = Handle(first);
    std::string secondDrawing = Handle(second);
    ShowTable(first);
    EXPECT_EQ(console.TakeOutput(), firstDrawing);
    ShowTable(second);
    EXPECT_EQ(console.TakeOutput(), secondDrawing);
    EXPECT_NE(firstDrawing, secondDrawing);
    EXPECT_EQ(StoredDrawing(), secondDrawing);
}

TEST_F(ReceiverTest, TypesTheServerNeverSendsPrintAndChangeNothing) {
    GameMessage snapshot = MakeMessage(MSG_STATE);
    snapshot.players[2].topFruit = 3;
    snapshot.players[2].topCount = 2;
    Handle(snapshot);
    std::string stored = StoredDrawing();
    for (int type : {int{MSG_JOIN}, int{MSG_TURN}, 9, -1}) {
        GameMessage message = Message(type, "철수", "안녕", 2);
        message.players[2].topFruit = 4;
        EXPECT_EQ(Handle(message), "") << "type " << type;
    }
    EXPECT_EQ(StoredDrawing(), stored);
}

}  // namespace

namespace {

// Reading never waits for showing: a bell or a new game that comes while
// another's pauses are still to come is shown without pauses of its own.
TEST(MessagePacer, OnlyTheFirstOfBellsOrCountdownsThatComeTogetherKeepsItsPauses) {
    MessagePacer pacer;
    const int arrivals[] = {MSG_BELL, MSG_NOTICE, MSG_BELL, MSG_BELL, MSG_NEW_GAME, MSG_NEW_GAME, MSG_CHAT};
    const bool paced[] = {true, false, false, false, true, false, false};
    for (int type : arrivals) pacer.Push(MakeMessage(static_cast<MessageType>(type)));
    for (size_t i = 0; i < sizeof(arrivals) / sizeof(arrivals[0]); ++i) {
        MessagePacer::Entry entry = pacer.Take();
        EXPECT_EQ(entry.message.type, arrivals[i]) << i;
        EXPECT_EQ(entry.paced, paced[i]) << i;
    }
    pacer.PacedShown(MSG_BELL);
    pacer.Push(MakeMessage(MSG_BELL));
    pacer.Push(MakeMessage(MSG_NEW_GAME));
    EXPECT_TRUE(pacer.Take().paced) << "a bell after the strokes were shown rings in full";
    EXPECT_FALSE(pacer.Take().paced) << "the countdown before was never shown through";

    pacer.PacedShown(MSG_NEW_GAME);
    pacer.Push(MakeMessage(MSG_NEW_GAME));
    pacer.End(104);
    MessagePacer::Entry countdown = pacer.Take();
    EXPECT_FALSE(countdown.paced) << "after the end, what is left comes at once";
    MessagePacer::Entry last = pacer.Take();
    EXPECT_TRUE(last.last);
    EXPECT_EQ(last.endError, 104);
}

TEST_F(ReceiverTest, BellAndNewGameWithoutTheirPausesKeepTheirNoticeLines) {
    ShowServerMessage(Message(MSG_BELL, "철수", ""), false);
    ShowServerMessage(Message(MSG_NEW_GAME, "", ""), false);
    EXPECT_EQ(console.TakeOutput(), "\r알림 : 철수님이 종을 쳤습니다\n\r\n알림 : 새로운 게임을 시작하겠습니다\n");
}

}  // namespace
