#include "text/ansi_colour.h"

namespace {

// 4-bit console colour bits (blue 1, green 2, red 4) in ANSI order (red 1,
// green 2, blue 4).
int AnsiColourIndex(int bits) { return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0); }

}  // namespace

std::string AnsiColourSequence(int attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x0F;
    std::string sequence = "\033[0";
    if (foreground != NORMAL_ATTRIBUTE)
        sequence += ";" + std::to_string(((foreground & 8) ? 90 : 30) + AnsiColourIndex(foreground));
    if (background != 0)
        sequence += ";" + std::to_string(((background & 8) ? 100 : 40) + AnsiColourIndex(background));
    return sequence + "m";
}
