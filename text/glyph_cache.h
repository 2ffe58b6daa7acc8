// Every two-byte CP949 character the console has written, converted and
// measured once: the table picture repeats the same few hundred characters.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "text/terminal_glyph.h"

class GlyphCache {
public:
    // One CP949 character in the terminal's charset, measured as the terminal
    // shows it; false when the charset has no such character.
    using Encoder = std::function<bool(const char* code, size_t length, TerminalGlyph& glyph)>;

    explicit GlyphCache(Encoder encode) : encode(std::move(encode)) {}

    const TerminalGlyph& LookUp(unsigned char lead, unsigned char trail);
    // "─", the fill behind a character whose right edge carries a line.
    const TerminalGlyph& LineFill();
    // The terminal's widths have changed: every glyph is measured again.
    void Forget() { glyphs.clear(); }

private:
    Encoder encode;
    std::vector<TerminalGlyph> glyphs;  // filled on first use of each code
};
