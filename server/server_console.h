// The server's console lines that carry a number or a peer's name. Names come
// from peers and go through the peer-text path (control bytes shown as "?").
#pragma once

#include "platform/net/net.h"

void PrintNumberLine(const char* text, long long number);
void PrintNameLine(const char* before, const char* nameField, const char* after);
// "에러 : 통신에 실패하였습니다. - " and the connection's socket number.
void PrintTransferFailure(SocketHandle socket);
// A connection's end, as its departure sees it: the "에러 : " line of its
// error number. On a terminal an orderly close (0) is no failure, and its
// leave says so instead.
void PrintDepartureError(int errorNumber);
// A connection's session leaves (`name` is null for one that never joined).
// A pipe or a file gets the classic failure line whatever the cause; a
// terminal gets an orderly close in words.
void PrintLeave(SocketHandle socket, const char* name, int errorNumber);

// From here on the server's console is written through a bounded buffer of its
// own: an operator's console that stops reading costs lines, never a game.
void UseServerConsole();
