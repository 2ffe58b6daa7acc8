#include "client/own_chat_echoes.h"

#include <algorithm>

namespace {

// Own chat lines the server has not relayed back yet; beyond this many it
// has dropped some, and the oldest are forgotten.
constexpr size_t MOST_OWN_CHATS_WAITING = 64;

}  // namespace

void OwnChatEchoes::Shown(const char* text) {
    waiting.emplace_back(text);
    if (waiting.size() > MOST_OWN_CHATS_WAITING) waiting.pop_front();
}

bool OwnChatEchoes::IsEcho(const GameMessage& chat, const char* ownName) {
    if (!FieldsEqual(chat.name, NAME_SIZE, ownName, NAME_SIZE)) return false;
    auto echoed = std::find_if(waiting.begin(), waiting.end(), [&chat](const std::string& line) {
        return FieldsEqual(chat.text, TEXT_SIZE, line.c_str(), TEXT_SIZE);
    });
    if (echoed == waiting.end()) return false;
    waiting.erase(waiting.begin(), echoed + 1);
    return true;
}
