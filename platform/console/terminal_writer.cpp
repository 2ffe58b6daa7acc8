/*
 * Turns a stream of CP949 bytes into terminal output, wrapping words at the line's width. EmitByte
 * pairs lead and trail bytes and passes characters on to EmitShown, which holds them in the
 * current word while lines are being broken and otherwise appends them to the output. EndWord
 * places the held word, either in the output or among the messages of a laid-out screen. Whatever
 * else touches the output has to end the word first, or it would overtake text that came before
 * it. Flush hands the collected bytes to the sink.
 */
#include "platform/console/terminal_writer.h"

#include "platform/console/console_sink.h"
#include "platform/console/terminal_charset.h"
#include "platform/console/terminal_device.h"
#include "platform/screen/console_screen.h"
#include "text/cp949.h"

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

// The glyph lookup keeps a reference to `charset`, which must outlive this writer.
TerminalWriter::TerminalWriter(ConsoleSink& sink, TerminalCharset& charset, bool terminal, int outputFd)
    : sink(sink),
      terminal(terminal),
      outputFd(outputFd),
      glyphs([&charset](const char* code, size_t length, TerminalGlyph& glyph) {
          return charset.Encode(code, length, glyph);
      }) {
    LookAtWindow();
}

// A lead byte still waiting when its text ends can't be completed and shows as "?".
void TerminalWriter::EndCharacter(unsigned char& lead) {
    if (lead == 0) return;
    lead = 0;
    EmitReplacement();
}

// `lead` is the caller's state between calls, 0 when no character is half read. After lead 0xB0, a
// line feed is no trail byte: "?" goes out, then the line feed is handled as usual.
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

// The held word was written under the old attribute, so it goes out before the change.
void TerminalWriter::ChangeAttribute(int newAttribute) {
    EndWord();
    attribute = newAttribute;
    if (AmongMessages())
        screen->MessageText(AnsiColourSequence(attribute), output);
    else
        sink.ChangeAttribute(output, attribute);
}

std::string& TerminalWriter::Pending() {
    EndWord();
    return output;
}

void TerminalWriter::Flush() {
    EndWord();
    sink.Write(output);
    output.clear();
}

void TerminalWriter::StartLine() {
    EndWord();
    StartWrappedLine();
}

void TerminalWriter::StartWrappedLine() {
    wrap.StartLine();
    LookAtWindow();
}

void TerminalWriter::EmitAscii(unsigned char byte) {
    if (byte > ' ' && byte != 0x7F) {
        EmitShown(std::string(1, static_cast<char>(byte)), 1);
        return;
    }
    EndWord();
    if (BreaksLines()) {
        // A space the wrapping doesn't take is dropped, not carried to the next line.
        if (byte == ' ' && !wrap.TakesSpace(LineColumns())) return;
        if (byte == '\r' || byte == '\n') StartWrappedLine();
    }
    if (AmongMessages())
        screen->MessageByte(byte, output);
    else
        output.push_back(static_cast<char>(byte));
}

void TerminalWriter::EmitGlyph(const TerminalGlyph& glyph) {
    std::string shown(glyph.bytes, glyph.length);
    // CP949 text counts two columns for a two-byte character. On a terminal showing it in one, a
    // single fill is added: a piece of line after box drawing that runs on to the right, else a
    // space.
    for (int fill = glyph.shownColumns; terminal && fill < 2; ++fill) {
        if (glyph.continuesLine) {
            const TerminalGlyph& line = glyphs.LineFill();
            shown.append(line.bytes, line.length);
        } else {
            shown += ' ';
        }
    }
    EmitShown(shown, 2);
}

void TerminalWriter::EmitReplacement() { EmitShown("?", 1); }

void TerminalWriter::EmitShown(const std::string& bytes, int columns) {
    if (BreaksLines())
        wrap.AddToWord(bytes.data(), bytes.size(), columns);
    else
        output += bytes;
}

void TerminalWriter::EndWord() {
    if (!wrap.HoldsWord()) return;
    // A word may come back in several parts; one that starts a new line gets the break and its
    // indent first.
    for (const ColumnWrap::Part& part : wrap.TakeWord(LineColumns())) {
        if (part.newLine) {
            BreakLine();
            PlaceOnLine(std::string(static_cast<size_t>(part.indent), ' '));
        }
        PlaceOnLine(part.bytes);
    }
}

// Text among the messages of a laid-out screen is kept for drawing it again.
void TerminalWriter::PlaceOnLine(const std::string& bytes) {
    if (bytes.empty()) return;
    if (!AmongMessages()) {
        output += bytes;
        return;
    }
    screen->MessageCharacterShown(output);
    screen->MessageText(bytes, output);
}

void TerminalWriter::BreakLine() {
    if (AmongMessages())
        screen->MessageLineEnded();
    else
        output += "\r\n";
}

int TerminalWriter::WindowColumns() const { return screen != nullptr ? screen->Columns() : plainWindowColumns; }

void TerminalWriter::LookAtWindow() {
    // A laid-out screen knows its own width. Without one the window is measured at each line
    // start, so a resize counts from the next line.
    if (!terminal || screen != nullptr || outputFd < 0) return;
    TerminalSize size;
    // This temporary device never takes keys, so destroying it changes no settings. A width of 0
    // means unknown.
    plainWindowColumns = TerminalDevice(-1, outputFd).Size(size) ? size.columns : 0;
}

// The laid-out messages take the window's width, at least the fixed area's;
// elsewhere the console's 80 columns, or fewer in a narrower window.
int TerminalWriter::LineColumns() const {
    // Outside the messages, a window of 60 gives 60, one of 120 gives 80, and an unknown width, 0,
    // also gives 80.
    int window = WindowColumns();
    if (AmongMessages() || (window > 0 && window < ColumnWrap::COLUMNS)) return window;
    return ColumnWrap::COLUMNS;
}

bool TerminalWriter::LaidOut() const { return screen != nullptr && screen->LaidOut(); }
