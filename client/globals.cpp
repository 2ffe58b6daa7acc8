#include "client/client_ending.h"
#include "client/table_state.h"

// What the client's threads share, built before main.
TableState tableState;
ClientEnding clientEnding;
