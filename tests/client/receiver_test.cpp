#include "client/receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/captured_console.h"
#include "tests/support/loopback_pair.h"
#include "client/client_ending.h"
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

    // Built before SetUp and destroyed after TearDown, so the capture is in place for as long as
    // NotePause is installed.
    CapturedConsole console;
    PauseProcedure previousPause = nullptr;
};

// The type is an int so that values outside the enum, such as 9 and -1 below, can be sent. The
// copies add no terminator: a short string ends at the zero bytes left by MakeMessage, and a long
// one fills its field to the last byte, so 300 n's leave 256 and 600 t's leave 512.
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

// Control bytes in a name or text come out as one ? apiece, so the \r\n in the forged chat cannot
// begin a line of its own. The bell pauses five times 500 and then 1000, 3500 ms in all.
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
    // Handling a state must draw just what ShowTable draws. The two tables have to differ, as
    // checked below, or the stored drawing could not tell which of them was kept.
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
        // A fruit unlike the stored one, so the drawing would change if one of these messages were
        // taken for a state.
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
    // Bells and new games are paced apart: the first MSG_NEW_GAME keeps its pauses although a
    // paced bell is still to be shown.
    const int arrivals[] = {MSG_BELL, MSG_NOTICE, MSG_BELL, MSG_BELL, MSG_NEW_GAME, MSG_NEW_GAME, MSG_CHAT};
    const bool paced[] = {true, false, false, false, true, false, false};
    for (int type : arrivals) pacer.Push(MakeMessage(static_cast<MessageType>(type)));
    for (size_t i = 0; i < sizeof(arrivals) / sizeof(arrivals[0]); ++i) {
        MessagePacer::Entry entry = pacer.Take();
        EXPECT_EQ(entry.message.type, arrivals[i]) << i;
        EXPECT_EQ(entry.paced, paced[i]) << i;
    }
    // Frees the bell alone: the next bell is paced again, while a new game still waits for its own
    // PacedShown.
    pacer.PacedShown(MSG_BELL);
    pacer.Push(MakeMessage(MSG_BELL));
    pacer.Push(MakeMessage(MSG_NEW_GAME));
    EXPECT_TRUE(pacer.Take().paced) << "a bell after the strokes were shown rings in full";
    EXPECT_FALSE(pacer.Take().paced) << "the countdown before was never shown through";

    pacer.PacedShown(MSG_NEW_GAME);
    // Pushed when a countdown may be paced again but taken after End, so End must also strip the
    // pauses from what is already waiting. The entry marked last comes behind it and carries the
    // error given to End.
    pacer.Push(MakeMessage(MSG_NEW_GAME));
    pacer.End(104);
    MessagePacer::Entry countdown = pacer.Take();
    EXPECT_FALSE(countdown.paced) << "after the end, what is left comes at once";
    MessagePacer::Entry last = pacer.Take();
    EXPECT_TRUE(last.last);
    EXPECT_EQ(last.endError, 104);
}

GameMessage NumberedChat(int number) { return Message(MSG_CHAT, "영희", std::to_string(number)); }

std::string ChatLine(int number) { return "\r[영희] " + std::to_string(number) + "\n"; }

const std::string FOLDED_START = "\r… ";
const std::string FOLDED_END = "개의 메시지를 건너뛰었습니다\n";

// The chat lines shown plus the lines the fold lines count.
long long ShownOrCounted(const std::string& shown) {
    long long lines = 0;
    for (size_t at = 0; at < shown.size();) {
        size_t end = shown.find('\n', at);
        std::string line = shown.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? shown.size() : end + 1;
        if (line.rfind("\r[영희] ", 0) == 0) ++lines;
        if (line.rfind(FOLDED_START, 0) != 0 || line.size() < FOLDED_END.size()) continue;
        std::string count = line.substr(FOLDED_START.size(), line.size() - FOLDED_START.size() - FOLDED_END.size());
        count.erase(std::remove(count.begin(), count.end(), ','), count.end());
        lines += std::stoll(count);
    }
    return lines;
}

// Behind a bell's strokes nothing is shown, and chat lines keep coming: the
// newest waiting ones fold into one count in their place, the newest line
// and everything that is not a chat line stay, and reading never waits.
TEST(MessagePacer, ChatLinesBeyondWhatWaitsFoldIntoACountAndNothingElseIsLost) {
    MessagePacer pacer;
    const int kept = static_cast<int>(MessagePacer::MOST_WAITING) - 2;
    const int folded = 1234;
    pacer.Push(MakeMessage(MSG_BELL));
    for (int number = 1; number <= kept + folded; ++number) pacer.Push(NumberedChat(number));
    pacer.Push(MakeMessage(MSG_STATE));
    pacer.Push(NumberedChat(kept + folded + 1));
    pacer.End(104);

    EXPECT_EQ(pacer.Take().message.type, MSG_BELL);
    for (int number = 1; number < kept; ++number) {
        MessagePacer::Entry entry = pacer.Take();
        ASSERT_EQ(entry.folded, 0) << number;
        ASSERT_EQ(std::string(entry.message.text), std::to_string(number));
    }
    MessagePacer::Entry count = pacer.Take();
    EXPECT_EQ(count.folded, folded + 1) << "the lines folded for the snapshot and the last line count too";
    EXPECT_EQ(pacer.Take().message.type, MSG_STATE);
    MessagePacer::Entry newest = pacer.Take();
    EXPECT_EQ(std::string(newest.message.text), std::to_string(kept + folded + 1));
    EXPECT_TRUE(pacer.Take().last);
}

// The pause of a bell's first stroke holds the showing until the test lets
// it go, as a terminal nobody draws on would.
std::mutex pauseLock;
std::condition_variable pauseChanged;
bool pausing = false;
bool pauseReleased = false;

void HoldingPause(int) {
    std::unique_lock<std::mutex> guard(pauseLock);
    pausing = true;
    pauseChanged.notify_all();
    pauseChanged.wait(guard, [] { return pauseReleased; });
}

void ReleasePause() {
    std::lock_guard<std::mutex> guard(pauseLock);
    pauseReleased = true;
    pauseChanged.notify_all();
}

bool SendRecords(LoopbackPair& pair, const std::vector<GameMessage>& records) {
    std::string bytes;
    for (const GameMessage& record : records) bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
    return pair.SendRaw(bytes);
}

// A table that chats far faster than a stalled screen shows: the client
// reads all of it (the server never has to let it go for a full queue), and
// shows the lines it had no time for as one count of skipped lines.
TEST(ReceiverThread, ReadsOnBehindAStalledScreenAndFoldsWhatItCannotShow) {
    CapturedConsole console;
    PauseProcedure previous = ReplacePause(HoldingPause);
    LoopbackPair pair;
    std::thread receiver(ReceiverThread, pair.receiver);
    ASSERT_TRUE(SendRecords(pair, {Message(MSG_BELL, "철수", "")}));
    {
        std::unique_lock<std::mutex> guard(pauseLock);
        pauseChanged.wait(guard, [] { return pausing; });
    }
    const int kept = static_cast<int>(MessagePacer::MOST_WAITING) - 1;
    const int folded = 5000;
    std::vector<GameMessage> chats;
    for (int number = 1; number <= kept + folded + 1; ++number) chats.push_back(NumberedChat(number));
    // Far more than the socket's buffers hold: only a reader that goes on
    // reading lets this send end. Should it not, the screen is let go so
    // that the test ends.
    std::future<bool> sent = std::async(std::launch::async, [&] {
        bool whole = SendRecords(pair, chats);
        pair.EndSending();
        return whole;
    });
    bool readOn = sent.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(readOn) << "the client stopped reading behind the stalled screen";
    ReleasePause();
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(clientEnding.Wait().cause, ClientEnd::Cause::CONNECTION_ENDED);
    receiver.join();
    ReplacePause(previous);
    std::string shown = console.Text();
    // What the reader could not hold while the screen stood still is folded
    // right after the lines it held; the newest line is shown, and every line
    // sent is either shown or counted.
    EXPECT_NE(shown.find(ChatLine(kept) + FOLDED_START), std::string::npos);
    EXPECT_NE(shown.find(ChatLine(kept + folded + 1)), std::string::npos);
    EXPECT_EQ(ShownOrCounted(shown), kept + folded + 1);
}

TEST_F(ReceiverTest, BellAndNewGameWithoutTheirPausesKeepTheirNoticeLines) {
    // Without pauses the bell loses its five strokes and the new game its five countdown lines.
    ShowServerMessage(Message(MSG_BELL, "철수", ""), false);
    ShowServerMessage(Message(MSG_NEW_GAME, "", ""), false);
    EXPECT_EQ(console.TakeOutput(), "\r알림 : 철수님이 종을 쳤습니다\n\r\n알림 : 새로운 게임을 시작하겠습니다\n");
}

}  // namespace
