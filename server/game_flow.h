// The steps of the game that follow a handled message, shared by the
// sessions and by the server's own clock, which plays a turn for a player
// exactly as that player's MSG_TURN would. All under serverLock.
#pragma once

#include "shared/game_message.h"

// After a successful FlipCard: the turn moves on, the snapshot and the turn
// notice go out.
void PlayFlip();
// The end-of-message checks (a table of four starts its game; a game over is
// followed by the next deal), then bellClaimed cleared. `buffer` becomes the
// MSG_NEW_GAME that is sent.
void FinishHandling(GameMessage& buffer);
