// How one CP949 character goes out to the terminal: its bytes in the
// terminal's charset and the columns the terminal gives it.
#pragma once

struct TerminalGlyph {
    bool known = false;
    bool continuesLine = false;      // a box-drawing line leaves its right edge
    unsigned char length = 0;
    unsigned char shownColumns = 2;  // of the two a two-byte character takes; the rest is fill
    char bytes[14];

    // "?", for what the terminal's charset cannot show.
    static TerminalGlyph Replacement() {
        TerminalGlyph glyph;
        glyph.known = true;
        glyph.length = 1;
        glyph.shownColumns = 1;
        glyph.bytes[0] = '?';
        return glyph;
    }
};
