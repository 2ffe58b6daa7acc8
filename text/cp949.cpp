/*
 * Classifies single bytes by range, and finds cuts by walking from the text's start, since lead
 * and trail ranges overlap.
 */
#include "text/cp949.h"

#include <algorithm>

namespace cp949 {

bool IsLeadByte(unsigned char byte) { return byte >= FIRST_LEAD && byte <= LAST_LEAD; }

bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) || (byte >= 0x81 && byte <= 0xFE);
}

size_t WholeCharactersWithin(const char* text, size_t length, size_t limit) {
    size_t kept = 0;
    while (kept < length) {
        size_t step = IsLeadByte(static_cast<unsigned char>(text[kept])) ? 2 : 1;
        if (kept + step > limit) break;
        kept += step;
    }
    // A lead byte ending the text counts as two: length 1, limit 2 gives 2, cut back to 1.
    return std::min(kept, length);
}

}  // namespace cp949
