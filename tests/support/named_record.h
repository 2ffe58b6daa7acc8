// A record as a peer writes it: all zero but for its type, the name and the
// text, each cut to its field.
#pragma once

#include "shared/game_message.h"

GameMessage NamedRecord(MessageType type, const char* name, const char* text = "");
