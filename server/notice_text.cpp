#include "server/notice_text.h"

#include <cstring>
#include <string>

#include "shared/game_message.h"
#include "text/cp949.h"

NoticeText::NoticeText(char* buffer) : notice(buffer), length(0), full(false) {
    std::memset(buffer, 0, NOTICE_LIMIT + 1);
}

NoticeText& NoticeText::Add(const char* text) {
    AddBytes(text, std::strlen(text));
    return *this;
}

// A peer's text stands on its own: half a character at its end is dropped
// and never pairs with the text that follows.
NoticeText& NoticeText::AddField(const char* field, size_t width) {
    size_t length = FieldLength(field, width);
    AddBytes(field, cp949::WholeCharactersWithin(field, length, length));
    return *this;
}

NoticeText& NoticeText::AddDecimal(long long value) {
    std::string digits = std::to_string(value);
    AddBytes(digits.data(), digits.size());
    return *this;
}

// Every piece is whole characters; the first that does not fit whole is cut
// before its first character that does not, and ends the text.
void NoticeText::AddBytes(const char* bytes, size_t count) {
    if (full) return;
    size_t kept = cp949::WholeCharactersWithin(bytes, count, NOTICE_LIMIT - length);
    std::memcpy(notice + length, bytes, kept);
    length += kept;
    full = kept < count;
}
