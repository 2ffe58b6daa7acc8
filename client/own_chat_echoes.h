// The player's own chat lines that the laid-out screen has shown as they
// were typed: when the server relays one back it is not shown a second time.
#pragma once

#include <deque>
#include <string>

#include "shared/game_message.h"

class OwnChatEchoes {
public:
    void Shown(const char* text);
    // Whether `chat` is an own line still to come back; it is then
    // forgotten with every older one. The server relays the own lines in the
    // order they were sent but drops what the sender's allowance or the
    // table's relay budget does not cover: an older line still waiting will
    // never come.
    bool IsEcho(const GameMessage& chat, const char* ownName);

private:
    std::deque<std::string> waiting;
};
