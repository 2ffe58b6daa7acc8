// Every two-byte CP949 character the console has written, converted and
// measured once: the table picture repeats the same few hundred characters.
#pragma once

#include <vector>

#include "platform/console/terminal_glyph.h"

class TerminalCharset;

class GlyphCache {
public:
    explicit GlyphCache(TerminalCharset& charset) : charset(charset) {}

    const TerminalGlyph& LookUp(unsigned char lead, unsigned char trail);
    // "─", the fill behind a character whose right edge carries a line.
    const TerminalGlyph& LineFill();
    // The terminal's widths have changed: every glyph is measured again.
    void Forget() { glyphs.clear(); }

private:
    TerminalCharset& charset;
    std::vector<TerminalGlyph> glyphs;  // filled on first use of each code
};
