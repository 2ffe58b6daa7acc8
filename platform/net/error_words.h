// What a socket error number means, in words for a person: the system's own
// numbers (errno here, WSAGetLastError() on Windows) meet their Korean words
// in one table, so every program says the same thing about the same failure.
#pragma once

// The words for `errorNumber` (CP949, short enough to follow "에러 : N - " on
// an 80-column line), or nullptr for a number without words.
const char* SocketErrorWords(int errorNumber);
