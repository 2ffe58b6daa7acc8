/*
 * Fills the name and text of a fresh record, each bounded by its field's size.
 */
#include "tests/support/named_record.h"

GameMessage NamedRecord(MessageType type, const char* name, const char* text) {
    GameMessage record = MakeMessage(type);
    CopyField(record.name, NAME_SIZE, name, NAME_SIZE);
    CopyField(record.text, TEXT_SIZE, text, TEXT_SIZE);
    return record;
}
