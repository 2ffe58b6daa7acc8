// The byte rules of CP949 text, the one home for them: which bytes start a
// two-byte character, which may end one, and where a text may be cut without
// splitting a character.
#pragma once

#include <cstddef>

namespace cp949 {

constexpr unsigned char FIRST_LEAD = 0x81;
constexpr unsigned char LAST_LEAD = 0xFE;
constexpr unsigned char FIRST_TRAIL = 0x41;
constexpr unsigned char LAST_TRAIL = 0xFE;
// Every lead and trail pair, gaps in the trail range included.
constexpr size_t TRAIL_SPAN = LAST_TRAIL - FIRST_TRAIL + 1;
constexpr size_t DOUBLE_BYTE_CODES = (LAST_LEAD - FIRST_LEAD + 1) * TRAIL_SPAN;
// The number of CP949 among Windows' code pages.
constexpr unsigned WINDOWS_CODE_PAGE = 949;

bool IsLeadByte(unsigned char byte);
bool IsTrailByte(unsigned char byte);

// The longest start of `text` (`length` bytes), at most `limit` bytes, that
// ends on a character boundary.
size_t WholeCharactersWithin(const char* text, size_t length, size_t limit);

}  // namespace cp949
