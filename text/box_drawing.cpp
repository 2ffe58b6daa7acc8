/*
 * Answers by a linear search through a short fixed list.
 */
#include "text/box_drawing.h"

#include <algorithm>
#include <iterator>

namespace {

// Corners such as U+2510, whose line leaves to the left, are absent.
constexpr unsigned LINE_TO_THE_RIGHT[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x252C, 0x2534, 0x253C};

}  // namespace

bool ContinuesLineToTheRight(unsigned codePoint) {
    return std::find(std::begin(LINE_TO_THE_RIGHT), std::end(LINE_TO_THE_RIGHT), codePoint) !=
           std::end(LINE_TO_THE_RIGHT);
}
