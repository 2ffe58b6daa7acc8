// The client's one connection to the server and what both of its threads
// share: the last table snapshot under its lock, and the player's name.
#pragma once

#include <cstddef>
#include <mutex>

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
    // One keyboard line: a command, or a chat line for everybody.
    bool ReadCommand(SocketHandle socket);
    bool StoreState(const GameMessage& message);
    // Draws the table from a copy of the last snapshot, taken under the lock:
    // in the console's fixed area where it has one, else as a picture that
    // scrolls with everything else.
    void ShowLastState();
    // A notice that names the player whose turn it is moves the arrow.
    void NoteNotice(const char* text);
    // No game runs: nobody's turn.
    void ForgetTurn();

private:
    void ReadKeyboardLine(char* line);
    void RunCommand(SocketHandle socket, const char* line);
    void SendPlayerMessage(SocketHandle socket, MessageType type, const char* text);
    void RedrawFixedTable();

    GameMessage lastState;
    std::mutex stateLock;
    // A detached thread leaves no handle to keep or release: this only records
    // that the receiver runs.
    bool receiverThread;
    // Also guarded by stateLock: the receiver reads both for the fixed table.
    char myName[NAME_SIZE];
    char turnName[NAME_SIZE];
};

// Ends the client with `exitCode` once the console output is out. Both threads
// may end the program, so no destructor runs while the other thread still
// works: the system closes the connection.
[[noreturn]] void EndClient(int exitCode);

extern GameClient gameClient;
