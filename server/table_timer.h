// The table's one timer: a thread that looks at the table a few times a
// second under serverLock, for the turn clock (idle and away players' turns)
// and for the computer seats (a table short of a player is refilled). It
// starts with the server, whatever the options, and runs as long as the
// process; with neither a turn limit, kept seats nor computer players its
// looks find nothing to do.
#pragma once

#include <chrono>

constexpr std::chrono::milliseconds TABLE_TIMER_TICK{100};

bool StartTableTimer();
