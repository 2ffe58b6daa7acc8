// The game rate of four computer players at a table while one more
// connection floods it, kind by kind, against the rate without a flood, on a
// server with its default allowance.
#pragma once

#include <vector>

// What a flooder sends again and again.
enum FloodKind {
    FLOOD_CHAT,        // chat lines, from a player waiting for a seat
    FLOOD_RINGS,       // rings, from a player waiting for a seat
    FLOOD_TURNS,       // flips out of turn, from a player waiting for a seat
    FLOOD_UNKNOWN,     // records of no known type, from a player waiting for a seat
    FLOOD_NEVER_JOINED // records of no known type, from a connection that never joined
};

struct FloodFigures {
    FloodKind kind = FLOOD_CHAT;
    // The flooder sends exactly as many records a second as the allowance
    // admits, the most it can send for as long as it likes.
    double pacedGamesPerSecond = 0;
    // Then as fast as the server takes them, until it is let go.
    double fullSpeedGamesPerSecond = 0;
    long long recordsSent = 0;      // at full speed
    double letGoAfterSeconds = -1;  // after the full-speed flood began; -1: not in the window
};

struct FloodTable {
    double quietGamesPerSecond = 0;
    std::vector<FloodFigures> kinds;
};

// Windows of `seconds` each: without a flood, then for each kind with the
// flood at the allowance's rate and at full speed.
bool MeasureGamesUnderFlood(double seconds, FloodTable& figures);
// "chat lines", "rings", ... for the table's rows.
const char* FloodKindName(FloodKind kind);
