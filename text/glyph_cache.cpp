/*
 * Converts each character on first use and keeps it in a flat table with one slot per lead and
 * trail pair.
 */
#include "text/glyph_cache.h"

#include "text/cp949.h"

namespace {

constexpr unsigned char CP949_LINE_LEAD = 0xA6;
constexpr unsigned char CP949_LINE_TRAIL = 0xA1;

}  // namespace

const TerminalGlyph& GlyphCache::LookUp(unsigned char lead, unsigned char trail) {
    // Forget empties the table, so references returned before it are no longer valid.
    if (glyphs.empty()) glyphs.resize(cp949::DOUBLE_BYTE_CODES);
    // Lead 0x82 with trail 0x41 is slot 190; bytes below the first lead or trail break the index.
    TerminalGlyph& glyph = glyphs[(lead - cp949::FIRST_LEAD) * cp949::TRAIL_SPAN + (trail - cp949::FIRST_TRAIL)];
    if (glyph.known) return glyph;
    const char code[] = {static_cast<char>(lead), static_cast<char>(trail)};
    // A failed conversion is kept as "?" too, and not tried again until Forget.
    if (!encode(code, sizeof(code), glyph)) glyph = TerminalGlyph::Replacement();
    glyph.known = true;
    return glyph;
}

const TerminalGlyph& GlyphCache::LineFill() { return LookUp(CP949_LINE_LEAD, CP949_LINE_TRAIL); }
