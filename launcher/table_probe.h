// A look at what answers at a table's address before bell_play sits down
// there or opens a table of its own on the port: a game server answers a
// join without a name with a notice that asks for one, and seats nobody.
#pragma once

#include "platform/net/net.h"

enum class TableAnswer {
    // Nothing accepts connections there (or not within the bound).
    NOBODY,
    // A whole record of a kind a game server sends came back.
    GAME_SERVER,
    // Closed before a byte came: a server turning connections away, as a
    // bare one does while its game runs.
    TURNED_AWAY,
    // Connected, and not a byte within the bound.
    SILENT,
    // Bytes that are not the game's record.
    NOT_A_RECORD,
};

// Within about PROBE_SECONDS, however the program there behaves.
TableAnswer AskTable(const SocketAddress& address);

constexpr int PROBE_SECONDS = 5;

// A program there that is not a game server.
inline bool IsOtherProgram(TableAnswer answer) {
    return answer == TableAnswer::SILENT || answer == TableAnswer::NOT_A_RECORD;
}
