#include "client/game_client.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/fixed_table.h"
#include "client/receiver.h"
#include "client/table_renderer.h"
#include "platform/console/console.h"
#include "platform/screen/fixed_area_text.h"
#include "platform/net/thread.h"

namespace {

constexpr size_t NAME_LIMIT = NAME_SIZE - 1;

const char* const NAME_PROMPT = "\r이름을 입력하여 주세요 : ";
const char* const HELP_LINE = "도움말 : /턴 - 카드내기, /종 - 종치기, /카드 - 카드보기, /? - 도움말";
const char* const WRONG_COMMAND_LINE = "에러 : 잘못된 명령어 입니다";
const char* const NO_RECEIVER_LINE = "에러 : 수신 스레드를 시작하지 못했습니다.";

const char* const COMMAND_TURN = "/턴";
const char* const COMMAND_BELL = "/종";
const char* const COMMAND_TABLE = "/카드";
const char* const COMMAND_HELP = "/?";

// The server's turn notice: the name, then this.
const char* const TURN_NOTICE_END = " 님의 차례입니다";

bool IsAcceptableName(const char* line) {
    size_t length = FieldLength(line, TEXT_SIZE);
    return length > 0 && length <= NAME_LIMIT;
}

}  // namespace

void EndClient(int exitCode) {
    StandardConsole().Close();
    std::_Exit(exitCode);
}

GameClient::GameClient() : receiverThread(false) {
    std::memset(&lastState, 0, sizeof(lastState));
    std::memset(myName, 0, sizeof(myName));
    std::memset(turnName, 0, sizeof(turnName));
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
    EndClient(0);
}

bool GameClient::ReceiveFrom(SocketHandle socket, void* buffer, size_t size) {
    std::memset(buffer, 0, size);
    if (NetReceiveAll(socket, buffer, size)) return true;
    PrintSocketError(LastSocketError());
    EndClient(0);
}

// End of keyboard input ends the client: no further line will ever come.
void GameClient::ReadKeyboardLine(char* line) {
    std::memset(line, 0, TEXT_SIZE);
    if (!StandardConsole().ReadLine(line, TEXT_SIZE)) EndClient(0);
}

bool GameClient::EnterName(SocketHandle socket) {
    char line[TEXT_SIZE] = {};  // empty: the prompt comes first
    while (!IsAcceptableName(line)) {
        StandardConsole().Write(NAME_PROMPT);
        StandardConsole().Flush();
        ReadKeyboardLine(line);
    }
    {
        std::lock_guard<std::mutex> guard(stateLock);
        CopyField(myName, NAME_SIZE, line, TEXT_SIZE);
    }
    SendPlayerMessage(socket, MSG_JOIN, nullptr);
    RedrawFixedTable();  // the own seat can be marked now
    return true;
}

bool GameClient::ReadCommand(SocketHandle socket) {
    char line[TEXT_SIZE];
    ReadKeyboardLine(line);
    if (line[0] == '/') {
        RunCommand(socket, line);
    } else {
        SendPlayerMessage(socket, MSG_CHAT, line);
    }
    return true;
}

void GameClient::RunCommand(SocketHandle socket, const char* line) {
    if (std::strcmp(line, COMMAND_TURN) == 0) {
        SendPlayerMessage(socket, MSG_TURN, nullptr);
    } else if (std::strcmp(line, COMMAND_BELL) == 0) {
        SendPlayerMessage(socket, MSG_BELL, nullptr);
    } else if (std::strcmp(line, COMMAND_TABLE) == 0) {
        ShowLastState();
    } else if (std::strcmp(line, COMMAND_HELP) == 0) {
        StandardConsole().WriteLine(HELP_LINE);
    } else {
        StandardConsole().WriteLine(WRONG_COMMAND_LINE);
    }
}

// Every message the player sends carries the player's name; only chat has a text.
void GameClient::SendPlayerMessage(SocketHandle socket, MessageType type, const char* text) {
    GameMessage message = MakeMessage(type);
    CopyField(message.name, NAME_SIZE, myName, NAME_SIZE);
    if (text != nullptr) CopyField(message.text, TEXT_SIZE, text, TEXT_SIZE);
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
    char turnCopy[NAME_SIZE];
    {
        std::lock_guard<std::mutex> guard(stateLock);
        copy = lastState;
        std::memcpy(ownName, myName, NAME_SIZE);
        std::memcpy(turnCopy, turnName, NAME_SIZE);
    }
    Console& console = StandardConsole();
    if (!console.HasFixedArea()) {
        ShowTable(copy);
        return;
    }
    FixedAreaText text;
    ComposeFixedTable(copy, ownName, turnCopy, text);
    console.ShowFixedArea(text);
}

void GameClient::RedrawFixedTable() {
    if (StandardConsole().HasFixedArea()) ShowLastState();
}

void GameClient::NoteNotice(const char* text) {
    size_t length = FieldLength(text, TEXT_SIZE);
    size_t endLength = std::strlen(TURN_NOTICE_END);
    if (length <= endLength || std::strcmp(text + length - endLength, TURN_NOTICE_END) != 0) return;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        std::memset(turnName, 0, NAME_SIZE);
        std::memcpy(turnName, text, std::min(length - endLength, NAME_SIZE - 1));
    }
    RedrawFixedTable();
}

void GameClient::ForgetTurn() {
    {
        std::lock_guard<std::mutex> guard(stateLock);
        std::memset(turnName, 0, NAME_SIZE);
    }
    RedrawFixedTable();
}
