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

// Whoever waits beyond the four is dealt in before a computer player; whom
// the announcement lost has left before the table is dealt.
void AnnounceNewGame(GameMessage& buffer) {
    gameServer.SettleDepartures();
    computerSeats.GiveWay();
    buffer.type = MSG_NEW_GAME;
    gameServer.Broadcast(buffer);
    gameServer.SettleDepartures();
}

// A table of four is dealt at once; fewer wait for a fourth.
void DealNextGame(GameMessage& buffer) {
    if (playerRegistry.TableIsFull()) {
        AnnounceNewGame(buffer);
        // A departure the announcement caused has stopped the game already.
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
    gameServer.SettleDepartures();
    RunEndOfMessageChecks(buffer);
    gameServer.SettleDepartures();
    gameServer.bellClaimed = false;
}
