// The client's one connection to the server and what both of its threads
// share: the last table snapshot under its lock, the player's name and what
// the client has seen of the table.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "client/table_news.h"
#include "platform/net/net.h"
#include "shared/game_message.h"
#include "shared/socket_endpoint.h"

class GameClient : public SocketEndpoint {
public:
    GameClient();
    ~GameClient() override;

    // Starts the receiver thread on the connected socket; false (with its
    // line printed) when no thread can be started.
    bool StartReceiver(SocketHandle socket);
    // Whole transfers; a failure prints the socket error and ends the program.
    bool SendTo(SocketHandle socket, const void* message, size_t length);
    bool ReceiveFrom(SocketHandle socket, void* buffer, size_t size);
    // Asks for the name until one of 1 to 255 bytes is typed, then joins.
    bool EnterName(SocketHandle socket);
    // One keyboard line: a command, or a chat line for everybody; on the
    // laid-out table, Space or Enter on an empty line rings or flips. While
    // the server wants another name, the line is that name.
    bool ReadCommand(SocketHandle socket);
    bool StoreState(const GameMessage& message);
    // Draws the table from a copy of the last snapshot, taken under the lock:
    // in the console's fixed area where it has one, else as a picture that
    // scrolls with everything else.
    void ShowLastState();

    // A message as it arrives, before it is shown: what the table shows of
    // it changes at once. False for the own chat line coming back, which
    // the laid-out screen has shown already.
    bool TakeArrival(const GameMessage& message);
    // What the messages add to a shown notice: the name prompt again after
    // a refused name.
    void AfterNoticeShown(const GameMessage& message);
    // The connection has ended with `error`: says so, and why where it can,
    // and ends the program.
    [[noreturn]] void EndConnection(int error);
    // The receive path hands the end of the connection to the thread that
    // shows the messages, so that everything read before it is shown first.
    void HandEndTo(void (*end)(int error)) { endHandler = end; }

private:
    void ReadKeyboardLine(char* line);
    void RunCommand(SocketHandle socket, const char* line);
    void ShowHelp(bool everySpelling);
    void SendPlayerMessage(SocketHandle socket, MessageType type, const char* text);
    void TakeName(SocketHandle socket, const char* line);
    void RedrawFixedTable();
    bool IsOwnEcho(const GameMessage& chat);
    void NoteJoinNotice(const char* text);

    GameMessage lastState;
    std::mutex stateLock;
    // A detached thread leaves no handle to keep or release: this only records
    // that the receiver runs.
    bool receiverThread;
    // Also guarded by stateLock: the receiver reads them for the fixed table
    // and for the words of a join.
    char myName[NAME_SIZE];
    TableNews news;
    bool seated = false;        // the own MSG_ENTERED has come
    bool nameWanted = false;    // the server refused the name and keeps the connection
    std::string turnedAwayWhy;  // the notice of a server that closes before any seat
    std::deque<std::string> ownChatsShown;  // echoed on the laid-out screen, not yet back
    void (*endHandler)(int error) = nullptr;
};

// Ends the client with `exitCode` once the console output is out. Both threads
// may end the program, so no destructor runs while the other thread still
// works: the system closes the connection.
[[noreturn]] void EndClient(int exitCode);

extern GameClient gameClient;
