// What the server tells a connection about its join, in the words both sides
// know: the server sends these as notices, and the client, which has not yet
// seen its own entry, reads them to ask for another name or to say why it was
// turned away. The record and its types stay as they are.
#pragma once

// The name is held by a player at the table (or by an away seat whose player
// left from another address); the connection stays and may try another.
extern const char* const JOIN_NAME_TAKEN;
// The name is empty or only blanks.
extern const char* const JOIN_NAME_BLANK;
// An away seat's name from another address than its player's.
extern const char* const JOIN_NAME_AWAY_ELSEWHERE;
// Registered while a game runs: dealt in at the next game.
extern const char* const JOIN_WAITS_FOR_NEXT_GAME;
// No room left on the waiting list; the server closes the connection.
extern const char* const JOIN_WAITING_LIST_FULL;
// The joiner's address holds every waiting place it may; the server closes
// the connection.
extern const char* const JOIN_ADDRESS_WAITING_FULL;
// Too many refused names on one connection; the server closes it.
extern const char* const JOIN_TOO_MANY_TRIES;

// A notice that refuses the name but keeps the connection: the client asks
// for another one.
bool AsksForAnotherName(const char* noticeText);
// A notice after which the server closes the connection before any seat.
bool TurnsAway(const char* noticeText);
