#include "platform/console/terminal_writer.h"

#include "platform/console/console_sink.h"
#include "platform/console/terminal_charset.h"
#include "platform/screen/console_screen.h"
#include "text/cp949.h"

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

TerminalWriter::TerminalWriter(ConsoleSink& sink, TerminalCharset& charset, bool terminal)
    : sink(sink),
      terminal(terminal),
      glyphs([&charset](const char* code, size_t length, TerminalGlyph& glyph) {
          return charset.Encode(code, length, glyph);
      }) {}

void TerminalWriter::EndCharacter(unsigned char& lead) {
    if (lead == 0) return;
    lead = 0;
    EmitReplacement();
}

void TerminalWriter::EmitByte(unsigned char byte, unsigned char& lead) {
    if (lead != 0) {
        unsigned char first = lead;
        lead = 0;
        if (cp949::IsTrailByte(byte)) {
            EmitGlyph(glyphs.LookUp(first, byte));
            return;
        }
        EmitReplacement();  // and the byte stands for itself
    }
    if (byte < 0x80)
        EmitAscii(byte);
    else if (cp949::IsLeadByte(byte))
        lead = byte;
    else
        EmitReplacement();
}

void TerminalWriter::EmitBytes(const char* bytes, size_t length, unsigned char& lead) {
    for (size_t i = 0; i < length; ++i) EmitByte(static_cast<unsigned char>(bytes[i]), lead);
}

void TerminalWriter::EmitStandalone(const char* bytes, size_t length) {
    unsigned char lead = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        EmitByte(IsControlByte(byte) ? '?' : byte, lead);
    }
    EndCharacter(lead);
}

void TerminalWriter::ChangeAttribute(int newAttribute) {
    attribute = newAttribute;
    if (AmongMessages())
        screen->MessageText(AnsiColourSequence(attribute), output);
    else
        sink.ChangeAttribute(output, attribute);
}

void TerminalWriter::Flush() {
    sink.Write(output);
    output.clear();
}

void TerminalWriter::EmitAscii(unsigned char byte) {
    if (AmongMessages()) {
        screen->MessageByte(byte, output);
        return;
    }
    if (Wraps()) {
        if (byte == '\r' || byte == '\n')
            wrap.StartLine();
        else if (!IsControlByte(byte))
            TakeColumns(1);
    }
    output.push_back(static_cast<char>(byte));
}

void TerminalWriter::EmitGlyph(const TerminalGlyph& glyph) {
    if (terminal) TakeColumns(2);
    Show(glyph.bytes, glyph.length);
    if (!terminal) return;
    for (int fill = glyph.shownColumns; fill < 2; ++fill) {
        if (glyph.continuesLine) {
            const TerminalGlyph& line = glyphs.LineFill();
            Show(line.bytes, line.length);
        } else {
            Show(" ", 1);
        }
    }
}

void TerminalWriter::EmitReplacement() {
    if (terminal) TakeColumns(1);
    Show("?", 1);
}

// Text among the messages of a laid-out screen is kept for drawing it again.
void TerminalWriter::Show(const char* bytes, size_t length) {
    if (AmongMessages())
        screen->MessageText(std::string(bytes, length), output);
    else
        output.append(bytes, length);
}

void TerminalWriter::TakeColumns(int columns) {
    if (LaidOut()) {
        if (!drawingArea) screen->MessageCharacterShown(output);
        return;
    }
    if (wrap.BreaksBefore(columns)) output += "\r\n";
    wrap.Advance(columns);
}

bool TerminalWriter::LaidOut() const { return screen != nullptr && screen->LaidOut(); }
