#include "server/game_flow.h"

#include "server/computer_seats.h"
#include "server/globals.h"
#include "shared/game_notices.h"

namespace {

bool bellClaimed GUARDED_BY(gameServer.Lock()) = false;
// The table has been told that the computer players finish this deal.
bool computersFinishTold GUARDED_BY(gameServer.Lock()) = false;

void DealNewGame() REQUIRES(gameServer.Lock()) {
    computersFinishTold = false;
    turnClock.NextTurnShownAfter(TurnClock::COUNTDOWN_PAUSE);
    gameTable.BuildDeck();
    gameTable.Shuffle();
    gameTable.Deal(playerRegistry.GetHead(), TABLE_SEATS);
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

// Whoever waits beyond the four is dealt in before a computer player; whom
// the announcement lost has left before the table is dealt.
void AnnounceNewGame(const GameMessage& newGame) REQUIRES(gameServer.Lock()) {
    gameServer.SettleDepartures();
    computerSeats.GiveWay();
    gameServer.Broadcast(newGame);
    gameServer.SettleDepartures();
}

// A table of four is dealt at once; fewer wait for a fourth.
void DealNextGame(const GameMessage& newGame) REQUIRES(gameServer.Lock()) {
    if (playerRegistry.TableIsFull()) {
        AnnounceNewGame(newGame);
        // A departure the announcement caused has stopped the game already.
        if (!gameTable.IsInGame()) return;
        if (playerRegistry.TableIsFull()) {
            DealNewGame();
            return;
        }
    }
    gameTable.Stop();
}

void EndGame(const GameMessage& newGame) REQUIRES(gameServer.Lock()) {
    gameTable.ClearAll();
    gameServer.RemoveAwaySeats();
    if (gameTable.IsInGame()) DealNextGame(newGame);
}

// Once no person holds cards, whoever watches would only wait: the people
// are told once, and the computer players, who read the same words, play on
// at their full pace. Where a person still holds cards nothing changes.
void TellWhenComputersFinish() REQUIRES(gameServer.Lock()) {
    if (computersFinishTold || !gameTable.IsInGame() || !computerSeats.HoldAllCards()) return;
    computersFinishTold = true;
    gameServer.BroadcastNotice(COMPUTERS_FINISH_NOTICE);
}

void RunEndOfMessageChecks(const GameMessage& newGame) REQUIRES(gameServer.Lock()) {
    if (playerRegistry.TableIsFull() && !gameTable.IsInGame()) {
        AnnounceNewGame(newGame);
        if (playerRegistry.TableIsFull()) {
            gameTable.Start();
            DealNewGame();
        }
    }
    if (gameTable.CheckGameOver()) EndGame(newGame);
    TellWhenComputersFinish();
}

}  // namespace

void PlayFlip() {
    gameTable.AdvanceTurn();
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

bool BellClaimed() { return bellClaimed; }

void EndHandling(Handled handled, const GameMessage& newGame) {
    gameServer.SettleDepartures();
    bellClaimed = handled == Handled::PILES_TAKEN;
    if (bellClaimed) return;
    RunEndOfMessageChecks(newGame);
    gameServer.SettleDepartures();
}
