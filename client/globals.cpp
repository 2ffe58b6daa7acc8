#include "client/game_client.h"

// The client's one long-lived object, built before main: socket library
// started, socket created.
GameClient gameClient;
