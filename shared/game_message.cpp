/*
 * Builds, sends and receives the fixed-size GameMessage and handles its text fields, which may
 * fill their width without a terminator. The copy and the comparison both measure through
 * FieldLength, so neither reads past a field.
 */
#include "shared/game_message.h"

#include <cstring>

size_t FieldLength(const char* field, size_t width) { return strnlen(field, width); }

// Into 4 bytes, "abcdef" becomes "abc" and a zero. memmove lets the two fields overlap.
void CopyField(char* destination, size_t destinationSize, const char* source, size_t sourceWidth) {
    if (destinationSize == 0) return;
    size_t length = FieldLength(source, sourceWidth);
    if (length > destinationSize - 1) length = destinationSize - 1;
    std::memmove(destination, source, length);
    std::memset(destination + length, 0, destinationSize - length);
}

bool FieldsEqual(const char* first, size_t firstWidth, const char* second, size_t secondWidth) {
    size_t length = FieldLength(first, firstWidth);
    return length == FieldLength(second, secondWidth) && std::memcmp(first, second, length) == 0;
}

GameMessage MakeMessage(MessageType type) {
    GameMessage message;
    // The whole record goes out as it lies in memory, so bytes left unset here would reach the
    // peer.
    std::memset(&message, 0, sizeof(message));
    message.type = type;
    return message;
}

bool SendMessage(SocketHandle socket, const GameMessage& message) {
    return NetSendAll(socket, &message, sizeof(message));
}

bool ReceiveMessage(SocketHandle socket, GameMessage& message) {
    std::memset(&message, 0, sizeof(message));
    return NetReceiveAll(socket, &message, sizeof(message));
}

void MarkAsSeatsTold(GameMessage& state, int32_t playerCount) { state.playerCount = playerCount; }

bool IsSeatsTold(const GameMessage& message) { return message.type == MSG_STATE && message.playerCount > 0; }
