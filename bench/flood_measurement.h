// The game rate of four computer players at a table while a fifth player
// waiting for a seat floods the chat, against the rate without the flood, on
// a server with its default flood allowance.
#pragma once

struct FloodFigures {
    double quietGamesPerSecond = 0;
    double floodedGamesPerSecond = 0;
    long long chatsSent = 0;        // by the flooder, as fast as the server took them
    double letGoAfterSeconds = -1;  // when the server ended the flooder's connection; -1: not in the run
};

// Two windows of `seconds` each: without the flood, then with it.
bool MeasureGamesUnderFlood(double seconds, FloodFigures& figures);
