#include "client/receiver.h"

#include <chrono>
#include <thread>

#include "client/game_client.h"
#include "platform/console/console.h"

namespace {

constexpr int BELL_STROKES = 5;
constexpr int BELL_STROKE_PAUSE = 500;
constexpr int BELL_AFTER_PAUSE = 1000;
constexpr int COUNTDOWN_FROM = 5;
constexpr int COUNTDOWN_STEP_PAUSE = 1000;

void SleepFor(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

PauseProcedure pauseProcedure = SleepFor;

void Pause(int milliseconds) { pauseProcedure(milliseconds); }

// Lines printed while the user may be typing start with a carriage return, so
// that they begin at the left edge.
const char* const NOTICE_START = "\r알림 : ";

void WritePeerLine(const char* start, const char* peerText, size_t fieldWidth, const char* ownTail) {
    Console& console = StandardConsole();
    console.Write(start);
    console.WritePeer(peerText, fieldWidth);
    console.WriteLine(ownTail);
}

void WritePlayerCount(int32_t playerCount) {
    Console& console = StandardConsole();
    console.Write(NOTICE_START);
    console.Write("현재 총원은 ");
    console.WriteDecimal(playerCount);
    console.WriteLine(" 명 입니다.");
}

void ShowChat(const GameMessage& message) {
    Console& console = StandardConsole();
    console.Write("\r[");
    console.WritePeer(message.name, NAME_SIZE);
    console.Write("] ");
    console.WritePeer(message.text, TEXT_SIZE);
    console.WriteLine("");
}

void RingBell(const GameMessage& message) {
    Console& console = StandardConsole();
    for (int stroke = 0; stroke < BELL_STROKES; ++stroke) {
        console.Write("땡! ");
        console.Flush();
        Pause(BELL_STROKE_PAUSE);
    }
    // The strokes stay on their line; the notice opens the next one.
    WritePeerLine("\r\n알림 : ", message.name, NAME_SIZE, "님이 종을 쳤습니다");
    Pause(BELL_AFTER_PAUSE);
}

void CountDown() {
    Console& console = StandardConsole();
    console.WriteLine("\r\n알림 : 새로운 게임을 시작하겠습니다");
    for (int second = COUNTDOWN_FROM; second >= 1; --second) {
        console.Write(NOTICE_START);
        console.WriteDecimal(second);
        console.WriteLine("초 후 게임을 시작합니다");
        Pause(COUNTDOWN_STEP_PAUSE);
    }
}

}  // namespace

PauseProcedure ReplacePause(PauseProcedure pause) {
    PauseProcedure previous = pauseProcedure;
    pauseProcedure = pause;
    return previous;
}

void ReceiverThread(SocketHandle socket) {
    GameMessage message;
    for (;;) {
        gameClient.ReceiveFrom(socket, &message, MESSAGE_SIZE);
        HandleServerMessage(message);
    }
}

void HandleServerMessage(const GameMessage& message) {
    switch (message.type) {
        case MSG_CHAT:
            ShowChat(message);
            break;
        case MSG_ENTERED:
            WritePeerLine(NOTICE_START, message.name, NAME_SIZE, "님이 입장하였습니다");
            WritePlayerCount(message.playerCount);
            break;
        case MSG_LEFT:
            WritePeerLine(NOTICE_START, message.name, NAME_SIZE, "님이 퇴장하였습니다");
            WritePlayerCount(message.playerCount);
            gameClient.ForgetTurn();  // a departure stops the game
            break;
        case MSG_NOTICE:
            WritePeerLine(NOTICE_START, message.text, TEXT_SIZE, "");
            gameClient.NoteNotice(message.text);
            break;
        case MSG_BELL:
            RingBell(message);
            break;
        case MSG_STATE:
            gameClient.StoreState(message);
            gameClient.ShowLastState();
            break;
        case MSG_NEW_GAME:
            gameClient.ForgetTurn();
            CountDown();
            break;
        default:
            break;  // types the server never sends, or unknown ones
    }
}
