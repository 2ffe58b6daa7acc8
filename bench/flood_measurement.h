// The game rate of four computer players at a table while a fifth player
// waiting for a seat floods the chat, against the rate without the flood, on
// a server with its default flood allowance.
#pragma once

struct FloodFigures {
    double quietGamesPerSecond = 0;
    // The flooder sends exactly as many lines a second as the allowance
    // admits, the most it can relay for as long as it likes.
    double floodedGamesPerSecond = 0;
    // Then as fast as the server takes them, until it is let go.
    double fullSpeedGamesPerSecond = 0;
    long long chatsSent = 0;        // at full speed
    double letGoAfterSeconds = -1;  // after the full-speed flood began; -1: not in the window
};

// Three windows of `seconds` each: without the flood, with the flood at the
// allowance's rate, with the flood at full speed.
bool MeasureGamesUnderFlood(double seconds, FloodFigures& figures);
