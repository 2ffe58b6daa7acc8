#include "server/notice_text.h"

#include <cstring>
#include <string>

#include "platform/cp949.h"
#include "shared/game_message.h"

NoticeText::NoticeText(char* buffer) : notice(buffer), length(0), leadPending(false), full(false) {
    std::memset(buffer, 0, NOTICE_LIMIT + 1);
}

NoticeText& NoticeText::Add(const char* text) {
    AddBytes(text, std::strlen(text));
    return *this;
}

NoticeText& NoticeText::AddField(const char* field, size_t width) {
    AddBytes(field, FieldLength(field, width));
    return *this;
}

NoticeText& NoticeText::AddDecimal(long long value) {
    std::string digits = std::to_string(value);
    AddBytes(digits.data(), digits.size());
    return *this;
}

void NoticeText::AddBytes(const char* bytes, size_t count) {
    for (size_t i = 0; i < count && !full; ++i) {
        if (length == NOTICE_LIMIT) {
            // The text goes on past the limit: a character whose trail byte
            // would be the one too many goes as a whole.
            full = true;
            if (leadPending) notice[--length] = '\0';
            return;
        }
        notice[length++] = bytes[i];
        leadPending = !leadPending && cp949::IsLeadByte(static_cast<unsigned char>(bytes[i]));
    }
}
