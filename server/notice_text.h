// A notice for the players composed from pieces into a 256-byte buffer. A
// text that would pass 255 bytes is cut before the first character that does
// not fit whole (a CP949 lead byte 0x81-0xFE always keeps its trail byte).
#pragma once

#include <cstddef>

class NoticeText {
public:
    // `buffer` is the 256-byte buffer; it is cleared here.
    explicit NoticeText(char* buffer);

    NoticeText& Add(const char* text);
    NoticeText& AddField(const char* field, size_t width);
    NoticeText& AddDecimal(long long value);

private:
    void AddBytes(const char* bytes, size_t length);

    char* notice;
    size_t length;
    bool full;
};
