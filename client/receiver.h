// One of the client's threads reads every message from the server as it
// comes; another shows them in arrival order, with the bell's and the
// countdown's pauses, so that the reading never waits for the showing.
#pragma once

#include "platform/net/net.h"
#include "shared/game_message.h"

// Receives messages until a receive fails; once everything read before has
// been shown, the end of the connection is told to clientEnding.
void ReceiverThread(SocketHandle socket);
// One message taken and shown at once, with its pauses where they are kept.
void HandleServerMessage(const GameMessage& message);
// Shows one message; `paced`: with the bell's or the countdown's pauses.
void ShowServerMessage(const GameMessage& message, bool paced);

// Waiting is the one thing tests replace, so that a bell need not take 3.5 s.
using PauseProcedure = void (*)(int milliseconds);
PauseProcedure ReplacePause(PauseProcedure pause);
