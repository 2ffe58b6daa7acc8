// The columns the Windows console gives a character: one for ASCII, two for
// Hangul, the CJK ideographs, kana and the fullwidth forms in every console
// font, and for the rest (box-drawing pieces, "♡", "∨") what the console
// showed when it was asked once.
#pragma once

int ConsoleColumns(wchar_t character);
