#include "client/own_chat_echoes.h"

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
    if (waiting.empty() || !FieldsEqual(chat.name, NAME_SIZE, ownName, NAME_SIZE)) return false;
    if (!FieldsEqual(chat.text, TEXT_SIZE, waiting.front().c_str(), TEXT_SIZE)) return false;
    waiting.pop_front();
    return true;
}
