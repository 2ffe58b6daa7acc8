#include "platform/console/console.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/console/console_sink.h"
#include "platform/console/line_reader.h"
#include "platform/console/terminal_charset.h"
#include "platform/console/terminal_device.h"
#include "platform/screen/ansi_screen.h"
#include "platform/screen/console_screen.h"
#include "platform/screen/fixed_area_text.h"
#include "platform/screen/screen_keyboard.h"
#include "text/ansi_colour.h"
#include "text/column_wrap.h"
#include "text/cp949.h"
#include "text/glyph_cache.h"

namespace {

constexpr size_t OUTPUT_FLUSH_BYTES = 64 * 1024;  // a program that forgets to flush still gets its text out
// A terminal character that ends up as "?" in CP949 can take up to 4 bytes
// (an emoji in UTF-8), so this many raw bytes per kept byte always suffice.
constexpr size_t RAW_BYTES_PER_KEPT_BYTE = 4;
// A terminal answers the cursor position query at once; one that has not
// after this long never will, and shows ambiguous characters narrow.
constexpr int PROBE_PATIENCE_MILLISECONDS = 300;
// Columns of the probe character on a terminal that shows it two wide: the
// cursor started at column 1.
constexpr int WIDE_PROBE_COLUMN = 3;
const char* const TYPED_LINE_PROMPT = "> ";
const char* const SCROLLED_BACK_PROMPT = "[PgDn] > ";

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

struct PendingLead {
    std::thread::id writer;
    unsigned char lead;
};

}  // namespace

struct Console::State {
    State(std::unique_ptr<ConsoleSink> sink, int outputFd, int inputFd, const ConsoleOptions& options)
        : sink(std::move(sink)), options(options), charset(options.charset), glyphs([this](const char* code, size_t length, TerminalGlyph& glyph) {
              return charset.Encode(code, length, glyph);
          }), reader(inputFd),
          inputEchoes(options.terminal && IsTerminal(inputFd)), device(inputFd, outputFd) {}

    std::unique_ptr<ConsoleSink> sink;
    ConsoleOptions options;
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

    // The laid-out screen, once a program has asked for one on a terminal;
    // the keyboard is then read through `device`.
    TerminalDevice device;
    std::unique_ptr<ConsoleScreen> screen;
    void (*redraw)() = nullptr;
    ScreenKeyboard keyboard;
    bool drawingArea = false;

    unsigned char TakePendingLead();
    void KeepPendingLead(unsigned char lead);
    void EndCharacter(unsigned char& lead);
    void EmitByte(unsigned char byte, unsigned char& lead);
    void EmitBytes(const char* bytes, size_t length, unsigned char& lead);
    void EmitAscii(unsigned char byte);
    void EmitGlyph(const TerminalGlyph& glyph);
    void EmitReplacement();
    void Show(const char* bytes, size_t length);
    void TakeColumns(int columns);
    void WriteOut();
    void WriteOutIfLarge();

    bool Wraps() const { return options.terminal && !LaidOut(); }
    bool LaidOut() const { return screen && screen->LaidOut(); }
    void StartOwnText();
    void ProbeAmbiguousWidth();
    void FitScreen();
    void DrawArea(const FixedAreaText& text);
    void DrawRun(const FixedAreaText::Run& run, int& shownAttribute);
    void DrawTypedLine();
    void EchoTypedLine(const std::string& typed);
    Input ReadScreenLine(std::mutex& outputLock, bool quickKeys, std::string& raw);
    LineEditor::Outcome TakeEditedLine(bool quickKeys, std::string& raw);
    void Scroll(LineEditor::Outcome key);
    bool TakeScreenInput(bool quickKeys, std::string& raw, Input& input);
};

unsigned char Console::State::TakePendingLead() {
    std::thread::id writer = std::this_thread::get_id();
    for (auto entry = pendingLeads.begin(); entry != pendingLeads.end(); ++entry) {
        if (entry->writer != writer) continue;
        unsigned char lead = entry->lead;
        pendingLeads.erase(entry);
        return lead;
    }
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
    if (LaidOut() && !drawingArea) {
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

void Console::State::EmitGlyph(const TerminalGlyph& glyph) {
    if (options.terminal) TakeColumns(2);
    Show(glyph.bytes, glyph.length);
    if (!options.terminal) return;
    for (int fill = glyph.shownColumns; fill < 2; ++fill) {
        if (glyph.continuesLine) {
            const TerminalGlyph& line = glyphs.LineFill();
            Show(line.bytes, line.length);
        } else {
            Show(" ", 1);
        }
    }
}

void Console::State::EmitReplacement() {
    if (options.terminal) TakeColumns(1);
    Show("?", 1);
}

// Text among the messages of a laid-out screen is kept for drawing it again.
void Console::State::Show(const char* bytes, size_t length) {
    if (LaidOut() && !drawingArea)
        screen->MessageText(std::string(bytes, length), output);
    else
        output.append(bytes, length);
}

void Console::State::TakeColumns(int columns) {
    if (LaidOut()) {
        if (!drawingArea) screen->MessageCharacterShown(output);
        return;
    }
    if (wrap.BreaksBefore(columns)) output += "\r\n";
    wrap.Advance(columns);
}

// The cursor rests on the typed line whenever the output is out.
void Console::State::WriteOut() {
    if (LaidOut()) {
        screen->LeaveMessages(output);
        DrawTypedLine();
    }
    sink->Write(output);
    output.clear();
}

void Console::State::StartOwnText() {
    if (LaidOut()) screen->EnterMessages(output);
}

void Console::State::WriteOutIfLarge() {
    if (output.size() >= OUTPUT_FLUSH_BYTES) WriteOut();
}

ConsoleOptions Console::DetectOptions(int outputFd) {
    std::string charset = TerminalCharset::OfLocale();
    return ConsoleOptions{IsTerminal(outputFd), charset};
}

Console::Console(int outputFd, int inputFd, const ConsoleOptions& options)
    : Console(outputFd, OpenConsoleSink(outputFd), inputFd, options) {}

Console::Console(int outputFd, std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options)
    : state(std::make_unique<State>(std::move(sink), outputFd, inputFd, options)) {}

Console::Console(std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options)
    : Console(-1, std::move(sink), inputFd, options) {}

Console::~Console() { Close(); }

void Console::Write(const char* text) { Write(text, std::strlen(text)); }

void Console::Write(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
    state->StartOwnText();
    unsigned char lead = state->TakePendingLead();
    state->EmitBytes(bytes, length, lead);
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
    state->StartOwnText();
    unsigned char lead = state->TakePendingLead();
    state->EndCharacter(lead);
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(field[i]);
        state->EmitByte(IsControlByte(byte) ? '?' : byte, lead);
    }
    state->EndCharacter(lead);
    state->WriteOutIfLarge();
}

void Console::WriteLine(const char* text) {
    std::lock_guard<std::mutex> guard(lock);
    state->StartOwnText();
    unsigned char lead = state->TakePendingLead();
    state->EmitBytes(text, std::strlen(text), lead);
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
    attribute &= 0xFF;
    if (attribute == state->attribute) return;
    state->attribute = attribute;
    state->StartOwnText();
    if (state->LaidOut())
        state->screen->MessageText(AnsiColourSequence(attribute), state->output);
    else
        state->sink->ChangeAttribute(state->output, attribute);
}

bool Console::ReadLine(char* buffer, size_t size) { return ReadKeys(buffer, size, false) == Input::LINE; }

Console::Input Console::ReadInput(char* buffer, size_t size) { return ReadKeys(buffer, size, true); }

bool Console::OnTerminal() const { return state->options.terminal; }

Console::Input Console::ReadKeys(char* buffer, size_t size, bool quickKeys) {
    std::lock_guard<std::mutex> inputGuard(state->inputLock);
    std::string raw;
    if (state->screen) {
        Input input = state->ReadScreenLine(lock, quickKeys, raw);
        if (input != Input::LINE) return input;
    } else if (!state->reader.TakeLine(raw, RAW_BYTES_PER_KEPT_BYTE * size)) {
        return Input::ENDED;
    }
    if (state->inputEchoes) {
        std::lock_guard<std::mutex> guard(lock);
        state->wrap.StartLine();
    }
    if (size == 0) return Input::LINE;
    std::string line = state->charset.ToCp949(raw);
    size_t kept = cp949::WholeCharactersWithin(line.data(), line.size(), size - 1);
    std::memcpy(buffer, line.data(), kept);
    buffer[kept] = '\0';
    return Input::LINE;
}

bool Console::LayOutScreen(int areaRows, int areaColumns, int fewestMessageRows, void (*redraw)()) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state->screen || !state->options.terminal || !state->device.Usable()) return false;
        state->screen = std::make_unique<ConsoleScreen>(areaRows, areaColumns, fewestMessageRows);
        state->redraw = redraw;
        state->ProbeAmbiguousWidth();
        state->FitScreen();
    }
    return HasFixedArea();
}

bool Console::HasFixedArea() {
    std::lock_guard<std::mutex> guard(lock);
    return state->LaidOut();
}

void Console::ShowFixedArea(const FixedAreaText& text) {
    std::lock_guard<std::mutex> guard(lock);
    if (!state->LaidOut()) return;
    state->DrawArea(text);
    state->WriteOut();
}

void Console::Close() {
    std::lock_guard<std::mutex> guard(lock);
    for (PendingLead& pending : state->pendingLeads) state->EndCharacter(pending.lead);
    state->pendingLeads.clear();
    if (state->LaidOut()) {
        state->screen->LeaveMessages(state->output);
        state->output += state->screen->Finish();
        state->screen->Leave();
    }
    state->WriteOut();
    state->device.GiveBackKeys();
}

// Writes the probe where the cursor stands and reads back where it ended;
// whatever the user typed meanwhile stays for the first line.
void Console::State::ProbeAmbiguousWidth() {
    if (!charset.WidthsVary()) return;
    std::string probe = charset.Probe();
    device.TakeKeys("");
    output += "\r" + probe + ansi::ASK_CURSOR_POSITION;
    WriteOut();
    int row = 0;
    int column = 0;
    bool answered = false;
    while (!answered && device.Wait(PROBE_PATIENCE_MILLISECONDS, keyboard.Keys()) == TerminalDevice::Wake::KEYS)
        answered = ansi::TakeCursorPosition(keyboard.Keys(), row, column);
    output += std::string("\r") + ansi::ERASE_TO_LINE_END;
    WriteOut();
    if (!answered) return;  // the charset's own assumption stands
    charset.ShowAmbiguousWide(column == WIDE_PROBE_COLUMN);
    glyphs.Forget();
}

// The layout for the window as it is now: the fixed one where it fits, the
// scrolling console where it does not.
void Console::State::FitScreen() {
    TerminalSize size;
    bool fits = device.Size(size) && screen->Fit(size);
    if (fits) {
        device.TakeKeys(screen->Finish());
        output += screen->Start();
        keyboard.TakeBack();
    } else if (screen->LaidOut()) {
        screen->LeaveMessages(output);
        output += screen->Finish();
        screen->Leave();
        output += keyboard.CarryOver();
        wrap.StartLine();
    }
    if (!fits) device.GiveBackKeys();
    WriteOut();
}

void Console::State::DrawArea(const FixedAreaText& text) {
    screen->LeaveMessages(output);
    drawingArea = true;
    output += ansi::WRAP_OFF;
    std::vector<FixedAreaText::Row> rows = text.Rows();
    int shownAttribute = NORMAL_ATTRIBUTE;
    output += AnsiColourSequence(NORMAL_ATTRIBUTE);
    for (int row = 0; row < screen->AreaRows(); ++row) {
        output += ansi::MoveTo(row + 1, 1);
        if (row < static_cast<int>(rows.size()))
            for (const FixedAreaText::Run& run : rows[row]) DrawRun(run, shownAttribute);
        if (shownAttribute != NORMAL_ATTRIBUTE) output += AnsiColourSequence(NORMAL_ATTRIBUTE);
        shownAttribute = NORMAL_ATTRIBUTE;
        output += ansi::ERASE_TO_LINE_END;
    }
    output += ansi::WRAP_ON;
    drawingArea = false;
}

// Every run stands on its own, like a peer's text: half a character at its
// end never pairs with the next run. No control byte may move the cursor
// out of the area.
void Console::State::DrawRun(const FixedAreaText::Run& run, int& shownAttribute) {
    if (run.attribute != shownAttribute) output += AnsiColourSequence(run.attribute);
    shownAttribute = run.attribute;
    unsigned char lead = 0;
    for (char byte : run.bytes) {
        unsigned char value = static_cast<unsigned char>(byte);
        EmitByte(IsControlByte(value) ? '?' : value, lead);
    }
    EndCharacter(lead);
}

// While the messages look back, the prompt says how to come forward again.
void Console::State::DrawTypedLine() {
    const char* prompt = screen->ScrolledBack() > 0 ? SCROLLED_BACK_PROMPT : TYPED_LINE_PROMPT;
    int promptColumns = static_cast<int>(std::strlen(prompt));
    std::string tail = keyboard.ShownTail(screen->Columns() - promptColumns - 1);
    output += ansi::MoveTo(screen->InputRow(), 1) + AnsiColourSequence(NORMAL_ATTRIBUTE) + prompt + tail +
              ansi::ERASE_TO_LINE_END;
}

LineEditor::Outcome Console::State::TakeEditedLine(bool quickKeys, std::string& raw) {
    std::string shown;
    LineEditor::Outcome outcome = keyboard.TakeEdited(charset, quickKeys, raw, shown);
    if (outcome == LineEditor::Outcome::LINE)
        EchoTypedLine(shown);
    else
        WriteOut();  // the typed line as it stands now
    return outcome;
}

// The typed line also joins the messages, as a terminal's own echo would
// leave it there, though on a line of its own; a view further back comes
// forward for it.
void Console::State::EchoTypedLine(const std::string& typed) {
    screen->ScrollBack(-screen->ScrolledBack(), output);
    screen->EnterMessages(output);
    screen->MessageLineStarts();
    screen->MessageCharacterShown(output);
    screen->MessageText(AnsiColourSequence(NORMAL_ATTRIBUTE) + typed + AnsiColourSequence(attribute), output);
    screen->MessageLineEnded();
    WriteOut();
}

void Console::State::Scroll(LineEditor::Outcome key) {
    int page = std::max(1, screen->MessageRows() - 1);
    int lines = key == LineEditor::Outcome::PAGE_UP     ? page
                : key == LineEditor::Outcome::PAGE_DOWN ? -page
                : key == LineEditor::Outcome::LINE_UP   ? 1
                                                        : -1;
    screen->ScrollBack(lines, output);
    WriteOut();
}

// What the keys so far make: true, with `input`, once they make a line, a
// quick key or the end of the input. Scroll keys are acted on here.
bool Console::State::TakeScreenInput(bool quickKeys, std::string& raw, Input& input) {
    if (!LaidOut()) {
        ScreenKeyboard::Result result = keyboard.TakeWhole(raw);
        input = result == ScreenKeyboard::Result::LINE ? Input::LINE : Input::ENDED;
        return result != ScreenKeyboard::Result::WAITING;
    }
    for (;;) {
        LineEditor::Outcome outcome = TakeEditedLine(quickKeys, raw);
        switch (outcome) {
            case LineEditor::Outcome::EDITING:
                return false;
            case LineEditor::Outcome::LINE:
                input = Input::LINE;
                return true;
            case LineEditor::Outcome::ENDED:
                input = Input::ENDED;
                return true;
            case LineEditor::Outcome::SPACE_ON_EMPTY:
                input = Input::SPACE_ON_EMPTY_LINE;
                return true;
            case LineEditor::Outcome::ENTER_ON_EMPTY:
                input = Input::ENTER_ON_EMPTY_LINE;
                return true;
            default:
                Scroll(outcome);  // further keys may have come with it
        }
    }
}

// The keyboard of a terminal that has a laid-out screen: keys one at a time
// while the fixed layout stands, whole lines from the terminal while the
// window is too small for it, and a new layout whenever the window changes.
Console::Input Console::State::ReadScreenLine(std::mutex& outputLock, bool quickKeys, std::string& raw) {
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(outputLock);
            Input input = Input::ENDED;
            if (TakeScreenInput(quickKeys, raw, input)) return input;
        }
        TerminalDevice::Wake wake = device.Wait(-1, keyboard.Keys());
        if (wake == TerminalDevice::Wake::ENDED) keyboard.InputEnded();
        if (wake != TerminalDevice::Wake::WINDOW) continue;
        {
            std::lock_guard<std::mutex> guard(outputLock);
            FitScreen();
        }
        if (redraw != nullptr) redraw();
    }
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

Console* ReplaceStandardConsole(Console* replacement) { return CurrentStandardConsole().exchange(replacement); }

bool ArgumentToCp949(const char* argument, std::string& cp949) {
    return TerminalCharset::LocaleTextToCp949(argument, cp949);
}
