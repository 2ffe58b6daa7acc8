// The client's second thread: every message from the server, in arrival
// order, printed with the bell's and the countdown's pauses.
#pragma once

#include "platform/net/net.h"
#include "shared/game_message.h"

// Receives and handles messages until a receive fails, which ends the program.
void ReceiverThread(SocketHandle socket);
void HandleServerMessage(const GameMessage& message);

// Waiting is the one thing tests replace, so that a bell need not take 3.5 s.
using PauseProcedure = void (*)(int milliseconds);
PauseProcedure ReplacePause(PauseProcedure pause);
