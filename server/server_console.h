// The server's console lines that carry a number or a peer's name. Names come
// from peers and go through the peer-text path (control bytes shown as "?").
#pragma once

#include "platform/net/net.h"

void PrintNumberLine(const char* text, long long number);
void PrintNameLine(const char* before, const char* nameField, const char* after);
// "에러 : 통신에 실패하였습니다. - " and the connection's socket number.
void PrintTransferFailure(SocketHandle socket);

// From here on the server's console is written through a bounded buffer of its
// own: an operator's console that stops reading costs lines, never a game.
void UseServerConsole();
