/*
 * Carries CP949 text out to a terminal, pipe or file and turns keyboard lines back into CP949. The
 * printing methods take `lock`, tell the screen that own text is coming, and pass the bytes
 * through the writer, whose pending output the screen then writes out. Reading is serialised by
 * inputLock, with `lock` taken inside it for the steps that touch output, so the order is
 * inputLock first, then `lock`. Close finishes what is pending before it closes the screen.
 */
#include "platform/console/console.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/console/console_sink.h"
#include "platform/console/line_reader.h"
#include "platform/console/terminal_charset.h"
#include "platform/console/terminal_device.h"
#include "platform/console/terminal_writer.h"
#include "platform/screen/laid_out_screen.h"
#include "text/column_wrap.h"
#include "text/cp949.h"

namespace {

constexpr size_t OUTPUT_FLUSH_BYTES = 64 * 1024;  // a program that forgets to flush still gets its text out
// A terminal character that ends up as "?" in CP949 can take up to 4 bytes
// (an emoji in UTF-8), so this many raw bytes per kept byte always suffice.
constexpr size_t RAW_BYTES_PER_KEPT_BYTE = 4;

// The first byte of a two-byte character whose second byte has not been written yet. A thread that
// writes 0xB0 in one call and 0xA1 in the next still gets one character, even if another thread
// prints in between.
struct PendingLead {
    std::thread::id writer;
    unsigned char lead;
};

}  // namespace

struct Console::State {
    // The parameter `sink` is already moved from when the writer is built, hence `this->sink`.
    // Members are initialised in the order of their declaration, so sink and charset must stay
    // declared above the writer, and the writer above the screen.
    State(std::unique_ptr<ConsoleSink> sink, int outputFd, int inputFd, const ConsoleOptions& options)
        : sink(std::move(sink)), options(options), charset(options.charset),
          writer(*this->sink, charset, options.terminal, outputFd), reader(inputFd),
          inputEchoes(options.terminal && IsTerminal(inputFd)), screen(writer, charset, inputFd, outputFd) {}

    std::unique_ptr<ConsoleSink> sink;
    ConsoleOptions options;
    TerminalCharset charset;

    // Output side, guarded by Console::lock.
    TerminalWriter writer;
    std::vector<PendingLead> pendingLeads;  // per writing thread, so two threads never mix halves

    // Input side, guarded by inputLock.
    std::mutex inputLock;
    LineReader reader;
    bool inputEchoes;  // the user's line end has put the cursor back at column 0
    size_t replacedInLine = 0;

    // Once a program has asked for it on a terminal, the keyboard is read
    // through the laid-out screen; guarded by Console::lock but for its
    // reading.
    LaidOutScreen screen;

    unsigned char TakePendingLead();
    void KeepPendingLead(unsigned char lead);
    void WriteOutIfLarge();
};

// Removes the calling thread's entry as it returns it, so a thread has at most one. The caller
// must then keep the resulting lead or end the character, or half a character is lost. 0 means
// none, which no CP949 lead byte can be.
unsigned char Console::State::TakePendingLead() {
    std::thread::id thread = std::this_thread::get_id();
    for (auto entry = pendingLeads.begin(); entry != pendingLeads.end(); ++entry) {
        if (entry->writer != thread) continue;
        unsigned char lead = entry->lead;
        pendingLeads.erase(entry);
        return lead;
    }
    return 0;
}

void Console::State::KeepPendingLead(unsigned char lead) {
    if (lead != 0) pendingLeads.push_back(PendingLead{std::this_thread::get_id(), lead});
}

void Console::State::WriteOutIfLarge() {
    if (writer.PendingBytes() >= OUTPUT_FLUSH_BYTES) screen.WriteOut();
}

ConsoleOptions Console::DetectOptions(int outputFd) {
    std::string charset = TerminalCharset::OfLocale();
    return ConsoleOptions{IsTerminal(outputFd), charset};
}

Console::Console(int outputFd, int inputFd, const ConsoleOptions& options)
    : Console(outputFd, OpenConsoleSink(outputFd), inputFd, options) {}

Console::Console(int outputFd, std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options)
    : state(std::make_unique<State>(std::move(sink), outputFd, inputFd, options)) {}

// With a sink of the caller's there is no output descriptor, so the writer and the screen are
// given -1.
Console::Console(std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options)
    : Console(-1, std::move(sink), inputFd, options) {}

Console::~Console() { Close(); }

void Console::Write(const char* text) { Write(text, std::strlen(text)); }

void Console::Write(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
    state->screen.StartOwnText();
    // Goes in as the half this thread's last call left over and is kept again as the half this one
    // ends with.
    unsigned char lead = state->TakePendingLead();
    state->writer.EmitBytes(bytes, length, lead);
    state->KeepPendingLead(lead);
    state->WriteOutIfLarge();
}

void Console::WriteDecimal(long long value) {
    std::string digits = std::to_string(value);
    Write(digits.data(), digits.size());
}

// A peer's text stands on its own: half a character at either end of it never
// pairs with the program's text around it.
void Console::WritePeer(const char* field, size_t fieldWidth) {
    size_t length = strnlen(field, fieldWidth);
    std::lock_guard<std::mutex> guard(lock);
    state->screen.StartOwnText();
    unsigned char lead = state->TakePendingLead();
    state->writer.EndCharacter(lead);
    state->writer.EmitStandalone(field, length);
    state->WriteOutIfLarge();
}

void Console::WriteLine(const char* text) {
    std::lock_guard<std::mutex> guard(lock);
    state->screen.StartOwnText();
    unsigned char lead = state->TakePendingLead();
    state->writer.EmitBytes(text, std::strlen(text), lead);
    // The line feed meets the same lead, so a half character at the end of the text is settled
    // here and nothing is kept for the next call.
    state->writer.EmitByte('\n', lead);
    state->screen.WriteOut();
}

void Console::Flush() {
    std::lock_guard<std::mutex> guard(lock);
    state->screen.WriteOut();
}

void Console::SetAttribute(int attribute) {
    if (!state->options.terminal) return;
    std::lock_guard<std::mutex> guard(lock);
    // Masked before the comparison, so 0x107 counts as 7 and changes nothing when 7 is already
    // set.
    attribute &= 0xFF;
    if (attribute == state->writer.Attribute()) return;
    state->screen.StartOwnText();
    state->writer.ChangeAttribute(attribute);
}

bool Console::ReadLine(char* buffer, size_t size) { return ReadKeys(buffer, size, false) == Input::LINE; }

Console::Input Console::ReadInput(char* buffer, size_t size) { return ReadKeys(buffer, size, true); }

bool Console::OnTerminal() const { return state->options.terminal; }

size_t Console::ReplacedInLastLine() const { return state->replacedInLine; }

bool Console::NarrowWindow(int& columns) {
    std::lock_guard<std::mutex> guard(lock);
    if (!state->options.terminal) return false;
    state->writer.LookAtWindow();
    int window = state->writer.WindowColumns();
    // A width of 0 is not reported as narrow. `columns` is written only when the answer is true.
    if (window == 0 || window >= ColumnWrap::COLUMNS) return false;
    columns = window;
    return true;
}

// Reads from the laid-out screen once that has been asked for, otherwise from the plain line
// reader, which has no quick keys: there Space and Enter arrive as part of an ordinary line.
Console::Input Console::ReadKeys(char* buffer, size_t size, bool quickKeys) {
    std::lock_guard<std::mutex> inputGuard(state->inputLock);
    state->replacedInLine = 0;
    std::string raw;
    if (state->screen.Asked()) {
        // The screen is handed the mutex itself, not called with it held, so that other threads
        // need not be kept from printing while a key is awaited.
        Input input = state->screen.ReadLine(lock, quickKeys, raw);
        if (input != Input::LINE) return input;
    } else if (!state->reader.TakeLine(raw, RAW_BYTES_PER_KEPT_BYTE * size)) {
        return Input::ENDED;
    }
    // The echoed Enter moved the cursor without passing through the writer, so the writer has to
    // be told that a new line has begun.
    if (state->inputEchoes) {
        std::lock_guard<std::mutex> guard(lock);
        state->writer.StartLine();
    }
    // The line is used up but nothing is stored, not even a zero; further down, size - 1 would
    // wrap round to a huge length.
    if (size == 0) return Input::LINE;
    std::string line = state->charset.ToCp949(raw, state->replacedInLine);
    // With a size of 4 there is room for 3 bytes, so of two two-byte characters only the first is
    // kept, followed by the zero.
    size_t kept = cp949::WholeCharactersWithin(line.data(), line.size(), size - 1);
    std::memcpy(buffer, line.data(), kept);
    buffer[kept] = '\0';
    return Input::LINE;
}

// The inner block gives up the lock before HasFixedArea takes it again; std::mutex is not
// recursive, so holding on would deadlock. The answer comes from the screen's state afterwards,
// not from LayOut's result alone.
bool Console::LayOutScreen(int areaRows, int areaColumns, int fewestMessageRows, void (*redraw)()) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!state->options.terminal) return false;
        if (!state->screen.LayOut(areaRows, areaColumns, fewestMessageRows, redraw)) return false;
    }
    return HasFixedArea();
}

bool Console::HasFixedArea() {
    std::lock_guard<std::mutex> guard(lock);
    return state->screen.LaidOut();
}

void Console::ShowFromFirstOf(int lines) {
    std::lock_guard<std::mutex> guard(lock);
    state->screen.ShowFromFirstOf(lines);
}

void Console::ShowFixedArea(const FixedAreaText& text) {
    std::lock_guard<std::mutex> guard(lock);
    state->screen.ShowFixedArea(text);
}

// Leftover halves are ended first so that they still go out before the screen closes. Clearing the
// list keeps the destructor from ending them a second time after an explicit Close.
void Console::Close() {
    std::lock_guard<std::mutex> guard(lock);
    for (PendingLead& pending : state->pendingLeads) state->writer.EndCharacter(pending.lead);
    state->pendingLeads.clear();
    state->screen.Close();
}

namespace {

// Never destroyed, so that lines printed while globals are torn down still
// have a console; the atomic itself has nothing to tear down.
std::atomic<Console*>& CurrentStandardConsole() {
    // Initialised once, even when several threads call first. A replacement made before any output
    // still creates the real console, which is then what the exchange returns.
    static std::atomic<Console*> current{
        new Console(STANDARD_OUTPUT, STANDARD_INPUT, Console::DetectOptions(STANDARD_OUTPUT))};
    return current;
}

}  // namespace

Console& StandardConsole() { return *CurrentStandardConsole().load(); }

// Neither console is deleted here: the replacement stays the caller's and must outlive every use
// of the reference StandardConsole hands out.
Console* ReplaceStandardConsole(Console* replacement) { return CurrentStandardConsole().exchange(replacement); }

bool ArgumentToCp949(const char* argument, std::string& cp949) {
    return TerminalCharset::LocaleTextToCp949(argument, cp949);
}
