// The ring race: two players ring a set gap apart on a table with no five,
// and the server judges both. What counts is whose ring it judged first,
// on quiet processors and with a busy loop on every processor the server
// may use.
#pragma once

#include <vector>

struct RingRaceRow {
    int gapMicroseconds;
    int races;
    int quietEarlierFirst;
    int loadedEarlierFirst;  // -1 when the host has too few processors
};

struct RingRaceFigures {
    int serverCores = 0;
    std::vector<RingRaceRow> rows;
};

bool MeasureRingRace(int racesPerGap, RingRaceFigures& figures);
