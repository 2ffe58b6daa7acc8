// The steps of the game that follow a handled message, shared by the
// sessions and by the table's timer, which plays a turn for a player exactly
// as that player's MSG_TURN would. All under serverLock.
#pragma once

#include "server/game_server.h"
#include "shared/game_message.h"

// How the handling of one message, or one flip of the timer's, came out.
enum class Handled { AS_USUAL, PILES_TAKEN };

// After a successful FlipCard: the turn moves on, the snapshot and the turn
// notice go out.
void PlayFlip() REQUIRES(gameServer.Lock());
// A ring that took the piles has been handled, and nothing since: a ring now
// comes too late for the same five.
bool BellClaimed() REQUIRES(gameServer.Lock());
// The one end of every handling. The departures it caused run; a ring that
// took the piles claims the bell and ends there. Any other handling lets go
// of the claim after the end-of-message checks: a table of four starts its
// game, and a game over is followed by the next deal, each announced with
// `newGame`.
void EndHandling(Handled handled, const GameMessage& newGame) REQUIRES(gameServer.Lock());
