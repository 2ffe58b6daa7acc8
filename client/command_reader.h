// The keyboard's side of the client: the name first, then every line a
// command or a chat line for everybody; on the laid-out table, Space or
// Enter on an empty line rings or flips. While the server wants another
// name, the line is that name. It stops when the input ends or a record
// cannot be sent, and says which.
#pragma once

#include "client/client_ending.h"
#include "shared/game_message.h"

class ServerLink;
class TableState;

class CommandReader {
public:
    CommandReader(ServerLink& link, TableState& table) : link(link), table(table) {}

    // Asks for the name until one of 1 to 255 bytes, not all spaces, is
    // typed, saying why each other line is refused; then joins.
    bool EnterName();
    // One keyboard line, acted on.
    bool ReadCommand();
    // The name, then commands until the run ends; how it ended.
    ClientEnd Run();
    // Why EnterName or ReadCommand said false.
    const ClientEnd& Ended() const { return ended; }

private:
    bool ReadKeyboardLine(char* line);
    bool RunCommand(const char* line);
    void ShowHelp(bool everySpelling);
    bool SendPlayerMessage(MessageType type, const char* text);
    bool SendChat(const char* line);
    bool TakeName(const char* line);

    ServerLink& link;
    TableState& table;
    ClientEnd ended;
};

// The name prompt, at the left edge of its line.
void ShowNamePrompt();
