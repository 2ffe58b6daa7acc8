// The player's own chat lines that the laid-out screen has shown as they
// were typed: when the server relays one back it is not shown a second time.
#pragma once

#include <deque>
#include <string>

#include "shared/game_message.h"

class OwnChatEchoes {
public:
    void Shown(const char* text);
    // Whether `chat` is the oldest own line still to come back; it is then
    // forgotten.
    bool IsEcho(const GameMessage& chat, const char* ownName);

private:
    std::deque<std::string> waiting;
};
