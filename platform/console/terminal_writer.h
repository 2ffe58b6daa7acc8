// The console's text on its way out: CP949 bytes converted to the terminal's
// charset, a fill column behind every two-byte character the terminal shows
// one column wide, colours, and lines broken between words: at 80 columns,
// or the window's width where it is narrower. On a laid-out screen the text
// goes among the scrolling messages instead, broken at the window's width,
// unless it draws the fixed area. On a pipe or a file it only converts.
#pragma once

#include <cstddef>
#include <string>

#include "text/ansi_colour.h"
#include "text/column_wrap.h"
#include "text/glyph_cache.h"

class ConsoleScreen;
class ConsoleSink;
class TerminalCharset;

class TerminalWriter {
public:
    // `terminal`: colours, fill columns and the lines broken between words,
    // for the window of `outputFd` (-1: an 80-column one).
    TerminalWriter(ConsoleSink& sink, TerminalCharset& charset, bool terminal, int outputFd);

    // `lead` carries half a character from one call to the next; 0 when none.
    void EmitBytes(const char* bytes, size_t length, unsigned char& lead);
    void EmitByte(unsigned char byte, unsigned char& lead);
    // A lead byte that no trail byte will follow any more.
    void EndCharacter(unsigned char& lead);
    // Text that stands on its own: half a character at either end of it
    // never pairs with the text around it, and no control byte in it may
    // move the cursor.
    void EmitStandalone(const char* bytes, size_t length);

    int Attribute() const { return attribute; }
    // Later text in a new 4-bit attribute.
    void ChangeAttribute(int newAttribute);

    // The bytes made so far and not yet written. The word being written
    // goes out with them: whatever is added to them ends it.
    std::string& Pending();
    size_t PendingBytes() const { return output.size(); }
    void Flush();

    // The cursor is back at the start of a line.
    void StartLine();
    // The terminal's widths have changed.
    void ForgetGlyphs() { glyphs.Forget(); }
    // The window's width, 0 where unknown: as the laid-out screen last found
    // it where a layout was asked for (asking the console again would hide
    // a change from it on Windows), else as the terminal said when a line
    // last started or LookAtWindow asked.
    int WindowColumns() const;
    void LookAtWindow();
    // Text goes among the messages of `laidOut` while it is laid out;
    // `drawing` the fixed area, it goes straight out.
    void RouteMessagesTo(ConsoleScreen* laidOut) { screen = laidOut; }
    void DrawingArea(bool drawing) { drawingArea = drawing; }

private:
    void EmitAscii(unsigned char byte);
    void EmitGlyph(const TerminalGlyph& glyph);
    void EmitReplacement();
    // Text that shows `columns` columns: part of a word where lines break.
    void EmitShown(const std::string& bytes, int columns);
    void EndWord();
    void StartWrappedLine();
    void PlaceOnLine(const std::string& bytes);
    void BreakLine();
    int LineColumns() const;
    bool LaidOut() const;
    bool AmongMessages() const { return LaidOut() && !drawingArea; }
    bool BreaksLines() const { return terminal && !(LaidOut() && drawingArea); }

    ConsoleSink& sink;
    bool terminal;
    int outputFd;
    int plainWindowColumns = 0;
    GlyphCache glyphs;
    std::string output;
    ColumnWrap wrap;  // on a terminal, outside the fixed area
    int attribute = NORMAL_ATTRIBUTE;
    ConsoleScreen* screen = nullptr;
    bool drawingArea = false;
};
