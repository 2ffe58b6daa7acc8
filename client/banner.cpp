#include "client/banner.h"

#include "platform/console/console.h"

namespace {

// 토파 above and 룬 below, in hearts; at six rows a letter's parts are drawn
// one row thick. Every line is 78 columns: a heart takes two.
const char* const BANNER_LINES[BANNER_LINE_COUNT] = {
    "♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡",
    "♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡",
    "♡♡                                                                      ♡♡",
    "♡♡      ♡♡♡♡♡♡♡♡♡        ♡♡♡♡♡♡♡♡♡      ♡            ♡♡",
    "♡♡      ♡♡♡♡♡♡♡                ♡      ♡          ♡            ♡♡",
    "♡♡      ♡♡♡♡♡♡♡♡♡            ♡      ♡          ♡♡♡        ♡♡",
    "♡♡              ♡                    ♡      ♡          ♡            ♡♡",
    "♡♡              ♡                ♡♡♡♡♡♡♡♡♡      ♡            ♡♡",
    "♡♡      ♡♡♡♡♡♡♡♡♡                                ♡            ♡♡",
    "♡♡                                                                      ♡♡",
    "♡♡                                                                      ♡♡",
    "♡♡                                                                      ♡♡",
    "♡♡                      ♡♡♡♡♡♡♡♡♡♡♡                          ♡♡",
    "♡♡                                          ♡                          ♡♡",
    "♡♡                      ♡♡♡♡♡♡♡♡♡♡♡                          ♡♡",
    "♡♡                      ♡♡♡♡♡♡♡♡♡♡♡♡♡                      ♡♡",
    "♡♡                          ♡          ♡                              ♡♡",
    "♡♡                          ♡♡♡♡♡♡♡♡♡♡                        ♡♡",
    "♡♡                                                                      ♡♡",
    "♡♡                                                                      ♡♡",
    "♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡",
    "♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡♡",
};

}  // namespace

// A window narrower than the hearts would only tear them apart.
void PrintBanner() {
    int columns = 0;
    if (StandardConsole().NarrowWindow(columns)) return;
    for (const char* line : BANNER_LINES) StandardConsole().WriteLine(line);
}
