/*
 * Turns keyboard lines into messages or local actions, and arriving messages into shared table
 * state and redraws. ReadCommand sends through SendPlayerMessage, which fills in the name that
 * TakeName stored, so joining comes before anything else is sent. An arrival passes TakeArrival
 * before it is shown and, if it is a notice, AfterNoticeShown afterwards. stateLock guards what
 * both sides touch; it is not recursive, so it is released before ShowLastState or
 * SendPlayerMessage, which lock it themselves. Failed transfers and the end of input finish in
 * EndClient, which does not return.
 */
#include "client/game_client.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/commands.h"
#include "client/fixed_table.h"
#include "client/receiver.h"
#include "client/table_renderer.h"
#include "platform/console/console.h"
#include "platform/screen/fixed_area_text.h"
#include "platform/thread/thread.h"
#include "shared/join_notices.h"

namespace {

// In bytes, not characters: one byte of the field stays free for the terminating null.
constexpr size_t NAME_LIMIT = NAME_SIZE - 1;
constexpr int TURNED_AWAY_EXIT_CODE = 1;
// Own chat lines the server has not relayed back yet; beyond this many it
// has dropped some, and the oldest are forgotten.
constexpr size_t MOST_OWN_CHATS_WAITING = 64;

const char* const NAME_PROMPT = "\r이름을 입력하여 주세요 : ";
const char* const WRONG_COMMAND_LINE = "에러 : 잘못된 명령어 입니다";
const char* const NO_RECEIVER_LINE = "에러 : 수신 스레드를 시작하지 못했습니다.";

// What the end of the connection means, after the plain "에러 : " line.
// Each fits an 80-column line.
const char* const NOT_SEATED_WORDS = "알림 : 게임 중이거나 자리가 차서 앉지 못했습니다. 잠시 후 다시 접속하세요";
const char* const TURNED_AWAY_WORDS = "알림 : 접속 거절 - ";
const char* const HOST_CLOSED_WORDS = "알림 : 서버가 연결을 닫았습니다. 호스트가 게임을 끝냈거나 서버가 멈췄습니다";
const char* const CONNECTION_LOST_WORDS = "알림 : 연결이 끊어졌습니다. 네트워크와 서버를 확인하고 다시 접속하여 주세요";

bool IsAcceptableName(const char* line) {
    size_t length = FieldLength(line, TEXT_SIZE);
    return length > 0 && length <= NAME_LIMIT;
}

// The prompt ends without a line break, so it is flushed to be visible before the read blocks.
void ShowNamePrompt() {
    StandardConsole().Write(NAME_PROMPT);
    StandardConsole().Flush();
}

}  // namespace

void EndClient(int exitCode) {
    // std::_Exit runs no destructors and no exit handlers, so console output has to be out before
    // it.
    StandardConsole().Close();
    std::_Exit(exitCode);
}

GameClient::GameClient() : receiverThread(false) {
    // Until the first snapshot comes, a redraw reads this zeroed one instead of indeterminate
    // bytes.
    std::memset(&lastState, 0, sizeof(lastState));
    std::memset(myName, 0, sizeof(myName));
}

GameClient::~GameClient() = default;

bool GameClient::StartReceiver(SocketHandle socket) {
    receiverThread = StartDetachedThread(ReceiverThread, socket);
    if (!receiverThread) StandardConsole().WriteLine(NO_RECEIVER_LINE);
    return receiverThread;
}

bool GameClient::SendTo(SocketHandle socket, const void* message, size_t length) {
    if (NetSendAll(socket, message, length)) return true;
    PrintSocketError(LastSocketError());
    if (StandardConsole().OnTerminal()) StandardConsole().WriteLine(CONNECTION_LOST_WORDS);
    EndClient(0);
}

bool GameClient::ReceiveFrom(SocketHandle socket, void* buffer, size_t size) {
    std::memset(buffer, 0, size);
    if (NetReceiveAll(socket, buffer, size)) return true;
    // Read before any other call can replace the thread's last error.
    int error = LastSocketError();
    // A handler that returns lets control fall through to EndConnection, which ends the program
    // here.
    if (endHandler != nullptr) endHandler(error);
    EndConnection(error);
}

// A client turned away before it had a seat says why and ends with an error
// code, wherever its output goes; a seated one ends with the plain "에러 : "
// line and explains it on a terminal.
void GameClient::EndConnection(int error) {
    std::string turnedAway;
    bool wasSeated = false;
    {
        // Copied out, so that no console write below happens with the lock held.
        std::lock_guard<std::mutex> guard(stateLock);
        turnedAway = turnedAwayWhy;
        wasSeated = seated;
    }
    Console& console = StandardConsole();
    PrintSocketError(error);
    if (!wasSeated) {
        // The joined string is a temporary that lives until WriteLine returns; keeping its c_str()
        // in a variable first would leave a dangling pointer.
        console.WriteLine(turnedAway.empty() ? NOT_SEATED_WORDS : (TURNED_AWAY_WORDS + turnedAway).c_str());
        EndClient(TURNED_AWAY_EXIT_CODE);
    }
    // Error 0 stands for a close by the server itself, any other value for a broken connection.
    if (console.OnTerminal()) console.WriteLine(error == 0 ? HOST_CLOSED_WORDS : CONNECTION_LOST_WORDS);
    EndClient(0);
}

// End of keyboard input ends the client: no further line will ever come.
void GameClient::ReadKeyboardLine(char* line) {
    std::memset(line, 0, TEXT_SIZE);
    if (!StandardConsole().ReadLine(line, TEXT_SIZE)) EndClient(0);
}

bool GameClient::EnterName(SocketHandle socket) {
    char line[TEXT_SIZE] = {};  // empty: the prompt comes first
    // The empty line fails the check, so the loop body runs at least once; an empty or overlong
    // line brings the prompt again.
    while (!IsAcceptableName(line)) {
        ShowNamePrompt();
        ReadKeyboardLine(line);
    }
    TakeName(socket, line);
    return true;
}

// The order matters: the name is stored first because the join message copies it from myName, and
// nameWanted is cleared before sending, so that a refusal answering this very join can set it
// again without being overwritten.
void GameClient::TakeName(SocketHandle socket, const char* line) {
    {
        std::lock_guard<std::mutex> guard(stateLock);
        CopyField(myName, NAME_SIZE, line, TEXT_SIZE);
        nameWanted = false;
    }
    SendPlayerMessage(socket, MSG_JOIN, nullptr);
    RedrawFixedTable();  // the own seat can be marked now
}

bool GameClient::ReadCommand(SocketHandle socket) {
    char line[TEXT_SIZE] = {};
    Console::Input input = StandardConsole().ReadInput(line, TEXT_SIZE);
    if (input == Console::Input::ENDED) EndClient(0);
    bool wantsName = false;
    {
        // Looked at after the blocking read: a refusal that arrived while the player was typing
        // already makes this line a name, not chat.
        std::lock_guard<std::mutex> guard(stateLock);
        wantsName = nameWanted;
    }
    if (wantsName) {
        // Space or Enter on an empty line is no name, and must not ring or flip while one is
        // wanted.
        if (input != Console::Input::LINE) return true;
        if (IsAcceptableName(line))
            TakeName(socket, line);
        else
            ShowNamePrompt();
        return true;
    }
    if (input == Console::Input::SPACE_ON_EMPTY_LINE) {
        SendPlayerMessage(socket, MSG_BELL, nullptr);
    } else if (input == Console::Input::ENTER_ON_EMPTY_LINE) {
        SendPlayerMessage(socket, MSG_TURN, nullptr);
    } else if (CommandOfLine(line) == Command::CHAT) {
        SendPlayerMessage(socket, MSG_CHAT, line);
    } else {
        RunCommand(socket, line);
    }
    return true;
}

void GameClient::RunCommand(SocketHandle socket, const char* line) {
    switch (CommandOfLine(line)) {
        case Command::TURN:
            SendPlayerMessage(socket, MSG_TURN, nullptr);
            break;
        case Command::BELL:
            SendPlayerMessage(socket, MSG_BELL, nullptr);
            break;
        case Command::TABLE:
            ShowLastState();
            break;
        case Command::HELP:
            ShowHelp(false);
            break;
        case Command::ALL_HELP:
            ShowHelp(true);
            break;
        // Chat lines are sent by ReadCommand before this switch, so what lands here from there is
        // a command without a case of its own.
        default:
            StandardConsole().WriteLine(WRONG_COMMAND_LINE);
            break;
    }
}

// The classic help line alone where its bytes are kept (a pipe, a file, the
// plain console); the laid-out table and the long spellings of help list
// everything.
void GameClient::ShowHelp(bool everySpelling) {
    Console& console = StandardConsole();
    bool laidOut = console.HasFixedArea();
    console.WriteLine(HELP_LINE);
    if (everySpelling || laidOut)
        for (const char* line : SPELLINGS_LINES) console.WriteLine(line);
    if (laidOut) console.WriteLine(KEYS_LINE);
}

// Every message the player sends carries the player's name; only chat has a text.
void GameClient::SendPlayerMessage(SocketHandle socket, MessageType type, const char* text) {
    GameMessage message = MakeMessage(type);
    {
        std::lock_guard<std::mutex> guard(stateLock);
        CopyField(message.name, NAME_SIZE, myName, NAME_SIZE);
        if (text != nullptr) CopyField(message.text, TEXT_SIZE, text, TEXT_SIZE);
        // Keeps the text as cut to the field, since the relayed line is compared with it. It is
        // queued before the send, so an echo cannot arrive ahead of its entry.
        if (type == MSG_CHAT && StandardConsole().HasFixedArea()) ownChatsShown.emplace_back(message.text);
        // A call adds at most one line, so one removal holds the limit: the 65th entry pushes out
        // the first.
        if (ownChatsShown.size() > MOST_OWN_CHATS_WAITING) ownChatsShown.pop_front();
    }
    // Sent after the lock is released: a send that blocks must not stop the other thread from
    // storing arrivals.
    SendTo(socket, &message, MESSAGE_SIZE);
}

bool GameClient::StoreState(const GameMessage& message) {
    std::lock_guard<std::mutex> guard(stateLock);
    lastState = message;
    return true;
}

void GameClient::ShowLastState() {
    GameMessage copy;
    char ownName[NAME_SIZE];
    TableNews newsCopy;
    {
        // One lock for all three copies, so snapshot, name and news belong to the same moment;
        // drawing then works on the copies alone.
        std::lock_guard<std::mutex> guard(stateLock);
        copy = lastState;
        std::memcpy(ownName, myName, NAME_SIZE);
        newsCopy = news;
    }
    Console& console = StandardConsole();
    if (!console.HasFixedArea()) {
        ShowTable(copy);
        return;
    }
    FixedAreaText text;
    ComposeFixedTable(copy, ownName, newsCopy, text);
    console.ShowFixedArea(text);
}

void GameClient::RedrawFixedTable() {
    // Without a fixed area nothing is drawn, or every arrival but chat would add another scrolling
    // picture.
    if (StandardConsole().HasFixedArea()) ShowLastState();
}

bool GameClient::TakeArrival(const GameMessage& message) {
    bool shown = true;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        news.Note(message);
        if (message.type == MSG_STATE) lastState = message;
        // Others' entries carry the same type, so only the own name marks the seat. From then on
        // notices no longer touch nameWanted or turnedAwayWhy.
        if (message.type == MSG_ENTERED && FieldsEqual(message.name, NAME_SIZE, myName, NAME_SIZE)) seated = true;
        if (message.type == MSG_NOTICE && !seated) NoteJoinNotice(message.text);
        if (message.type == MSG_CHAT) shown = !IsOwnEcho(message);
    }
    if (message.type != MSG_CHAT) RedrawFixedTable();  // chat changes nothing at the table
    return shown;
}

// Under stateLock.
void GameClient::NoteJoinNotice(const char* text) {
    // A full field may have no terminating null; the bounded copy supplies one for the checks
    // below.
    std::string notice(text, FieldLength(text, TEXT_SIZE));
    if (AsksForAnotherName(notice.c_str())) nameWanted = true;
    if (TurnsAway(notice.c_str())) turnedAwayWhy = notice;
}

// Under stateLock.
bool GameClient::IsOwnEcho(const GameMessage& chat) {
    if (ownChatsShown.empty() || !FieldsEqual(chat.name, NAME_SIZE, myName, NAME_SIZE)) return false;
    if (!FieldsEqual(chat.text, TEXT_SIZE, ownChatsShown.front().c_str(), TEXT_SIZE)) return false;
    // An echo uses up one entry, so the same line typed twice needs two entries to hide both
    // copies.
    ownChatsShown.pop_front();
    return true;
}

void GameClient::AfterNoticeShown(const GameMessage& message) {
    bool wantsName = false;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        // nameWanted is checked again because the player may have typed a new name between the
        // notice's arrival and its showing; prompting then would ask for a name already sent.
        wantsName = nameWanted && AsksForAnotherName(std::string(message.text, FieldLength(message.text, TEXT_SIZE)).c_str());
    }
    if (wantsName) ShowNamePrompt();
}
