// What the computer player says when it cannot play: the socket error's
// number as every program prints it, then in words what happened and what to
// do about it.
#pragma once

#include <string>

// Nothing at `address` took the connection.
void SayServerUnreachable(const std::string& address);
// The connection ended; `error` is the socket's error number, 0 when the
// server closed it in order.
void SayConnectionEnded(int error);
// The words alone for a connection that failed, its number already printed.
void SayConnectionLost();
// The table will not seat a player of this name.
void SayNameRefused();
// The table takes nobody more on this connection.
void SayTurnedAway();
