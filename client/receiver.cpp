#include "client/receiver.h"

#include <chrono>
#include <string>
#include <thread>

#include "client/client_ending.h"
#include "client/command_reader.h"
#include "client/message_pacer.h"
#include "client/server_link.h"
#include "client/table_state.h"
#include "platform/console/console.h"
#include "platform/thread/thread.h"
#include "shared/table_rules.h"

namespace {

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
    // A pipe keeps the classic spacing; a person reads the count as one word.
    console.WriteLine(console.OnTerminal() ? "명입니다." : " 명 입니다.");
}

void ShowChat(const GameMessage& message) {
    Console& console = StandardConsole();
    console.Write("\r[");
    console.WritePeer(message.name, NAME_SIZE);
    console.Write("] ");
    console.WritePeer(message.text, TEXT_SIZE);
    console.WriteLine("");
}

// A bell that came during another's strokes joins that ring: its notice alone.
void RingBell(const GameMessage& message, bool paced) {
    if (!paced) {
        WritePeerLine(NOTICE_START, message.name, NAME_SIZE, "님이 종을 쳤습니다");
        return;
    }
    Console& console = StandardConsole();
    for (int stroke = 0; stroke < BELL_STROKES; ++stroke) {
        console.Write("땡! ");
        console.Flush();
        Pause(BELL_STROKE_PAUSE_MS);
    }
    // The strokes stay on their line; the notice opens the next one.
    WritePeerLine("\r\n알림 : ", message.name, NAME_SIZE, "님이 종을 쳤습니다");
    Pause(BELL_AFTER_PAUSE_MS);
}

// A new game during another's countdown: its first line alone.
void CountDown(bool paced) {
    Console& console = StandardConsole();
    console.WriteLine("\r\n알림 : 새로운 게임을 시작하겠습니다");
    if (!paced) return;
    for (int second = COUNTDOWN_FROM; second >= 1; --second) {
        console.Write(NOTICE_START);
        console.WriteDecimal(second);
        console.WriteLine("초 후 게임을 시작합니다");
        Pause(COUNTDOWN_STEP_PAUSE_MS);
    }
}

// On the laid-out table the strokes and the countdown are marks of their
// own (see TableMarks), so the messages take no pauses there; everywhere
// else the plain console's pace stands.
bool KeepsPauses(bool paced) { return paced && !StandardConsole().HasFixedArea(); }

// Digits in groups of three, as a person reads a count: 1,234.
std::string GroupedDecimal(long long count) {
    std::string digits = std::to_string(count);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

void ShowFolded(long long count) {
    Console& console = StandardConsole();
    console.Write("\r… ");
    console.Write(GroupedDecimal(count).c_str());
    console.WriteLine("개의 메시지를 건너뛰었습니다");
}

MessagePacer pacer;

// Everything read before the end is shown before the end is told.
void ShowerThread() {
    for (;;) {
        MessagePacer::Entry entry = pacer.Take();
        if (entry.last) {
            clientEnding.Tell(ClientEnd{ClientEnd::Cause::CONNECTION_ENDED, entry.endError});
            return;
        }
        if (entry.folded > 0) {
            ShowFolded(entry.folded);
            continue;
        }
        ShowServerMessage(entry.message, KeepsPauses(entry.paced));
        if (entry.paced) pacer.PacedShown(entry.message.type);
    }
}

}  // namespace

PauseProcedure ReplacePause(PauseProcedure pause) {
    PauseProcedure previous = pauseProcedure;
    pauseProcedure = pause;
    return previous;
}

// Without a thread to show them, messages are shown as they are read.
void ReceiverThread(SocketHandle socket) {
    ServerLink link(socket);
    bool shower = StartDetachedThread(ShowerThread);
    GameMessage message;
    ClientEnd end;
    while (link.Receive(message, end)) {
        if (!shower) {
            HandleServerMessage(message);
        } else if (tableState.TakeArrival(message)) {
            pacer.Push(message);
        }
    }
    if (shower)
        pacer.End(end.error);
    else
        clientEnding.Tell(end);
}

void HandleServerMessage(const GameMessage& message) {
    if (tableState.TakeArrival(message)) ShowServerMessage(message, KeepsPauses(true));
}

// The laid-out table has shown a snapshot on its arrival already; elsewhere
// it is drawn where it comes among the messages, as it came.
void ShowServerMessage(const GameMessage& message, bool paced) {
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
            break;
        case MSG_NOTICE:
            WritePeerLine(NOTICE_START, message.text, TEXT_SIZE, "");
            if (tableState.AsksForNameAgain(message)) ShowNamePrompt();
            break;
        case MSG_BELL:
            RingBell(message, paced);
            break;
        case MSG_STATE:
            tableState.ShowArrivedState(message);
            break;
        case MSG_NEW_GAME:
            CountDown(paced);
            break;
        default:
            break;  // types the server never sends, or unknown ones
    }
}
