#include "server/game_flow.h"

#include "server/computer_seats.h"
#include "server/globals.h"

namespace {

void DealNewGame() {
    turnClock.NextTurnShownAfter(TurnClock::COUNTDOWN_PAUSE);
    gameTable.BuildDeck();
    gameTable.Shuffle();
    gameTable.Deal(playerRegistry.GetHead(), TABLE_SEATS);
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

// Whoever waits beyond the four is dealt in before a computer player.
void AnnounceNewGame(GameMessage& buffer) {
    computerSeats.GiveWay();
    buffer.type = MSG_NEW_GAME;
    gameServer.Broadcast(buffer);
}

// A table of four is dealt at once; fewer wait for a fourth.
void DealNextGame(GameMessage& buffer) {
    if (playerRegistry.TableIsFull()) {
        AnnounceNewGame(buffer);
        // A connection that failed during the announcement stopped the game
        // or took its seat; a deal now would leave cards on a table that is
        // not in play, or deal a player twice.
        if (!gameTable.IsInGame()) return;
        if (playerRegistry.TableIsFull()) {
            DealNewGame();
            return;
        }
    }
    gameTable.ToggleInGame();
}

void EndGame(GameMessage& buffer) {
    gameTable.ClearAll();
    gameServer.RemoveAwaySeats();
    if (gameTable.IsInGame()) DealNextGame(buffer);
}

void RunEndOfMessageChecks(GameMessage& buffer) {
    if (playerRegistry.TableIsFull() && !gameTable.IsInGame()) {
        AnnounceNewGame(buffer);
        // A connection that failed during the announcement may have left too
        // few players for a table.
        if (playerRegistry.TableIsFull()) {
            gameTable.ToggleInGame();
            DealNewGame();
        }
    }
    if (gameTable.CheckGameOver()) EndGame(buffer);
}

}  // namespace

void PlayFlip() {
    gameTable.AdvanceTurn();
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

void FinishHandling(GameMessage& buffer) {
    RunEndOfMessageChecks(buffer);
    gameServer.bellClaimed = false;
}
