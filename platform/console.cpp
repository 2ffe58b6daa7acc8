/*
 * Takes program text as CP949 bytes and turns it into what the terminal can show. Each write runs
 * byte by byte through the State's Emit functions, which pair lead and trail bytes, keep count of
 * columns and fill one output buffer; the sink gets that buffer on a line end, a flush or when it
 * grows large. One lock guards all output state, so the State's output functions expect the caller
 * to hold it. Input has its own lock, and ReadLine turns typed text back into CP949.
 */
#include "platform/console.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/ansi_colour.h"
#include "platform/column_wrap.h"
#include "platform/cp949.h"
#include "platform/fd_console_sink.h"
#include "platform/glyph_cache.h"
#include "platform/line_reader.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_device.h"

namespace {

constexpr size_t OUTPUT_FLUSH_BYTES = 64 * 1024;  // a program that forgets to flush still gets its text out
// A terminal character that ends up as "?" in CP949 can take up to 4 bytes
// (an emoji in UTF-8), so this many raw bytes per kept byte always suffice.
constexpr size_t RAW_BYTES_PER_KEPT_BYTE = 4;

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

struct PendingLead {
    std::thread::id writer;
    unsigned char lead;
};

}  // namespace

struct Console::State {
    State(std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options)
        : sink(std::move(sink)), options(options), charset(options.charset), glyphs(charset), reader(inputFd),
          inputEchoes(options.terminal && IsTerminal(inputFd)) {}

    std::unique_ptr<ConsoleSink> sink;
    ConsoleOptions options;
    // Must stay declared before glyphs, which is constructed from it.
    TerminalCharset charset;

    // Output side, guarded by Console::lock.
    GlyphCache glyphs;
    std::vector<PendingLead> pendingLeads;  // per writing thread, so two threads never mix halves
    std::string output;
    ColumnWrap wrap;  // on a terminal only
    int attribute = NORMAL_ATTRIBUTE;

    // Input side, guarded by inputLock.
    std::mutex inputLock;
    LineReader reader;
    bool inputEchoes;  // the user's line end has put the cursor back at column 0

    unsigned char TakePendingLead();
    void KeepPendingLead(unsigned char lead);
    void EndCharacter(unsigned char& lead);
    void EmitByte(unsigned char byte, unsigned char& lead);
    void EmitBytes(const char* bytes, size_t length, unsigned char& lead);
    void EmitAscii(unsigned char byte);
    void EmitGlyph(const TerminalGlyph& glyph);
    void EmitReplacement();
    void TakeColumns(int columns);
    void WriteOut();
    void WriteOutIfLarge();
};

unsigned char Console::State::TakePendingLead() {
    std::thread::id writer = std::this_thread::get_id();
    for (auto entry = pendingLeads.begin(); entry != pendingLeads.end(); ++entry) {
        if (entry->writer != writer) continue;
        unsigned char lead = entry->lead;
        // The entry is removed as it is taken, so a thread has at most one, put back only if its
        // write ends in half a character again.
        pendingLeads.erase(entry);
        return lead;
    }
    // Zero means that no lead is waiting; it can never be a real lead byte.
    return 0;
}

void Console::State::KeepPendingLead(unsigned char lead) {
    if (lead != 0) pendingLeads.push_back(PendingLead{std::this_thread::get_id(), lead});
}

// A lead byte that no trail byte will follow any more.
void Console::State::EndCharacter(unsigned char& lead) {
    if (lead == 0) return;
    lead = 0;
    EmitReplacement();
}

void Console::State::EmitByte(unsigned char byte, unsigned char& lead) {
    // The second half of a pair, or proof that the first half stands alone. B0 A1 becomes one
    // glyph; B0 followed by a space becomes "?" and then the space.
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

void Console::State::EmitBytes(const char* bytes, size_t length, unsigned char& lead) {
    for (size_t i = 0; i < length; ++i) EmitByte(static_cast<unsigned char>(bytes[i]), lead);
}

void Console::State::EmitAscii(unsigned char byte) {
    if (options.terminal) {
        // Either line-end byte puts the count back at the line's start. Other control bytes are
        // passed on but take no column.
        if (byte == '\r' || byte == '\n')
            wrap.StartLine();
        else if (!IsControlByte(byte))
            TakeColumns(1);
    }
    output.push_back(static_cast<char>(byte));
}

void Console::State::EmitGlyph(const TerminalGlyph& glyph) {
    // A double-byte character counts as two columns whatever the terminal shows, so the table's
    // layout holds. One shown a single column wide gets one fill, either a piece of line or a
    // space. Output that is not a terminal gets neither fills nor line breaks.
    if (options.terminal) TakeColumns(2);
    output.append(glyph.bytes, glyph.length);
    if (!options.terminal) return;
    for (int fill = glyph.shownColumns; fill < 2; ++fill) {
        if (glyph.continuesLine) {
            const TerminalGlyph& line = glyphs.LineFill();
            output.append(line.bytes, line.length);
        } else {
            output.push_back(' ');
        }
    }
}

void Console::State::EmitReplacement() {
    if (options.terminal) TakeColumns(1);
    output.push_back('?');
}

void Console::State::TakeColumns(int columns) {
    // The break is written before the character, so a two-column glyph is not split at the right
    // edge.
    if (wrap.BreaksBefore(columns)) output += "\r\n";
    wrap.Advance(columns);
}

void Console::State::WriteOut() {
    // Runs under the output lock, so pieces reach the sink in the order they were written.
    sink->Write(output);
    output.clear();
}

void Console::State::WriteOutIfLarge() {
    if (output.size() >= OUTPUT_FLUSH_BYTES) WriteOut();
}

ConsoleOptions Console::DetectOptions(int outputFd) {
    std::string charset = TerminalCharset::OfLocale();
    return ConsoleOptions{IsTerminal(outputFd), charset};
}

Console::Console(int outputFd, int inputFd, const ConsoleOptions& options)
    : Console(std::make_unique<FdConsoleSink>(outputFd), inputFd, options) {}

Console::Console(std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options)
    : state(std::make_unique<State>(std::move(sink), inputFd, options)) {}

Console::~Console() {
    std::lock_guard<std::mutex> guard(lock);
    // A half character that still waits for its other half comes out as "?", so no byte vanishes
    // silently.
    for (PendingLead& pending : state->pendingLeads) state->EndCharacter(pending.lead);
    state->WriteOut();
}

void Console::Write(const char* text) { Write(text, std::strlen(text)); }

void Console::Write(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
    // A character may be split over two calls: the lead left by this thread's last write is taken
    // up here, and a new unfinished one is kept below.
    unsigned char lead = state->TakePendingLead();
    state->EmitBytes(bytes, length, lead);
    state->KeepPendingLead(lead);
    // Text without a line end may stay in the buffer, so a prompt needs Flush before the program
    // waits for input.
    state->WriteOutIfLarge();
}

void Console::WriteDecimal(long long value) {
    std::string digits = std::to_string(value);
    Write(digits.data(), digits.size());
}

// A peer's text stands on its own: half a character at either end of it never
// pairs with the program's text around it.
void Console::WritePeer(const char* field, size_t fieldWidth) {
    // The field need not end with a zero byte; reading stops at fieldWidth at the latest.
    size_t length = strnlen(field, fieldWidth);
    std::lock_guard<std::mutex> guard(lock);
    unsigned char lead = state->TakePendingLead();
    state->EndCharacter(lead);
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(field[i]);
        // Control bytes become "?", so a peer's text cannot move the cursor, change colours or
        // start a new line.
        state->EmitByte(IsControlByte(byte) ? '?' : byte, lead);
    }
    state->EndCharacter(lead);
    state->WriteOutIfLarge();
}

void Console::WriteLine(const char* text) {
    std::lock_guard<std::mutex> guard(lock);
    unsigned char lead = state->TakePendingLead();
    state->EmitBytes(text, std::strlen(text), lead);
    // Goes through EmitByte so that a lead left at the end of the text becomes "?" before the line
    // end. No lead can remain after it, so none is kept.
    state->EmitByte('\n', lead);
    state->WriteOut();
}

void Console::Flush() {
    std::lock_guard<std::mutex> guard(lock);
    state->WriteOut();
}

void Console::SetAttribute(int attribute) {
    if (!state->options.terminal) return;
    std::lock_guard<std::mutex> guard(lock);
    // Only the low 8 bits count. The comparison below must use the masked value, or the same
    // colour could be sent twice.
    attribute &= 0xFF;
    if (attribute == state->attribute) return;
    state->attribute = attribute;
    // Added straight to the buffer, past EmitByte, because a colour sequence takes up no columns.
    state->output += AnsiColourSequence(attribute);
}

bool Console::ReadLine(char* buffer, size_t size) {
    std::lock_guard<std::mutex> inputGuard(state->inputLock);
    std::string raw;
    // Waits with only the input lock held, so other threads can go on printing while the user
    // types. At the end of input the caller's buffer is left untouched.
    if (!state->reader.TakeLine(raw, RAW_BYTES_PER_KEPT_BYTE * size)) return false;
    if (state->inputEchoes) {
        std::lock_guard<std::mutex> guard(lock);
        state->wrap.StartLine();
    }
    // With no room even for the terminator, the line is still consumed but nothing is stored.
    if (size == 0) return true;
    std::string line = state->charset.ToCp949(raw);
    // The cut comes after the conversion because a character's length differs between the
    // encodings. The limit of size - 1 leaves room for the terminator.
    size_t kept = cp949::WholeCharactersWithin(line.data(), line.size(), size - 1);
    std::memcpy(buffer, line.data(), kept);
    buffer[kept] = '\0';
    return true;
}

namespace {

// Never destroyed, so that lines printed while globals are torn down still
// have a console; the atomic itself has nothing to tear down.
std::atomic<Console*>& CurrentStandardConsole() {
    static std::atomic<Console*> current{
        new Console(STANDARD_OUTPUT, STANDARD_INPUT, Console::DetectOptions(STANDARD_OUTPUT))};
    return current;
}

}  // namespace

Console& StandardConsole() { return *CurrentStandardConsole().load(); }

// Returns the console used before, so that a caller can put it back. Neither one is deleted here,
// and a replacement must live as long as anyone may still print through it.
Console* ReplaceStandardConsole(Console* replacement) { return CurrentStandardConsole().exchange(replacement); }

bool ArgumentToCp949(const char* argument, std::string& cp949) {
    return TerminalCharset::LocaleTextToCp949(argument, cp949);
}
