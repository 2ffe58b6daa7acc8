#include "platform/screen/laid_out_screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/console/terminal_charset.h"
#include "platform/console/terminal_writer.h"
#include "platform/screen/ansi_screen.h"
#include "platform/screen/console_screen.h"

namespace {

// A terminal answers the cursor position query at once; one that has not
// after this long never will, and shows ambiguous characters narrow.
constexpr int PROBE_PATIENCE_MILLISECONDS = 300;
// Columns of the probe character on a terminal that shows it two wide: the
// cursor started at column 1.
constexpr int WIDE_PROBE_COLUMN = 3;
const char* const TYPED_LINE_PROMPT = "> ";
const char* const SCROLLED_BACK_PROMPT = "[PgDn] > ";

// The editor's outcomes that end a reading, as the console's input; the
// scroll keys end none.
bool FinishedInput(LineEditor::Outcome outcome, Console::Input& input) {
    struct Finished {
        LineEditor::Outcome outcome;
        Console::Input input;
    };
    static const Finished FINISHED[] = {
        {LineEditor::Outcome::LINE, Console::Input::LINE},
        {LineEditor::Outcome::ENDED, Console::Input::ENDED},
        {LineEditor::Outcome::SPACE_ON_EMPTY, Console::Input::SPACE_ON_EMPTY_LINE},
        {LineEditor::Outcome::ENTER_ON_EMPTY, Console::Input::ENTER_ON_EMPTY_LINE},
    };
    for (const Finished& finished : FINISHED) {
        if (finished.outcome != outcome) continue;
        input = finished.input;
        return true;
    }
    return false;
}

}  // namespace

LaidOutScreen::LaidOutScreen(TerminalWriter& writer, TerminalCharset& charset, int inputFd, int outputFd)
    : writer(writer), charset(charset), device(inputFd, outputFd) {}

LaidOutScreen::~LaidOutScreen() = default;

bool LaidOutScreen::LayOut(int areaRows, int areaColumns, int fewestMessageRows, void (*redrawArea)()) {
    if (screen || !device.Usable()) return false;
    screen = std::make_unique<ConsoleScreen>(areaRows, areaColumns, fewestMessageRows);
    writer.RouteMessagesTo(screen.get());
    redraw = redrawArea;
    ProbeAmbiguousWidth();
    Fit();
    return true;
}

bool LaidOutScreen::LaidOut() const { return screen && screen->LaidOut(); }

// Text that goes on among the messages leaves the word being written open.
void LaidOutScreen::StartOwnText() {
    if (LaidOut() && !screen->InMessages()) screen->EnterMessages(writer.Pending());
}

void LaidOutScreen::WriteOut() {
    if (LaidOut()) {
        screen->LeaveMessages(writer.Pending());
        DrawTypedLine();
    }
    writer.Flush();
}

void LaidOutScreen::Close() {
    if (LaidOut()) {
        std::string& output = writer.Pending();
        screen->LeaveMessages(output);
        output += screen->Finish();
        screen->Leave();
    }
    WriteOut();
    device.GiveBackKeys();
}

// Writes the probe where the cursor stands and reads back where it ended;
// whatever the user typed meanwhile stays for the first line.
void LaidOutScreen::ProbeAmbiguousWidth() {
    if (!charset.WidthsVary()) return;
    std::string probe = charset.Probe();
    device.TakeKeys("");
    writer.Pending() += "\r" + probe + ansi::ASK_CURSOR_POSITION;
    WriteOut();
    int row = 0;
    int column = 0;
    bool answered = false;
    while (!answered && device.Wait(PROBE_PATIENCE_MILLISECONDS, keyboard.Keys()) == TerminalDevice::Wake::KEYS)
        answered = ansi::TakeCursorPosition(keyboard.Keys(), row, column);
    writer.Pending() += std::string("\r") + ansi::ERASE_TO_LINE_END;
    WriteOut();
    if (!answered) return;  // the charset's own assumption stands
    charset.ShowAmbiguousWide(column == WIDE_PROBE_COLUMN);
    writer.ForgetGlyphs();
}

// The layout for the window as it is now: the fixed one where it fits, the
// scrolling console where it does not.
void LaidOutScreen::Fit() {
    std::string& output = writer.Pending();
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
        writer.StartLine();
    }
    if (!fits) device.GiveBackKeys();
    WriteOut();
}

void LaidOutScreen::ShowFixedArea(const FixedAreaText& text) {
    if (!LaidOut()) return;
    std::string& output = writer.Pending();
    screen->LeaveMessages(output);
    writer.DrawingArea(true);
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
    writer.DrawingArea(false);
    WriteOut();
}

// A view the player has moved already stays where they put it.
void LaidOutScreen::ShowFromFirstOf(int lines) {
    if (!LaidOut() || screen->ScrolledBack() > 0) return;
    int hidden = lines - screen->MessageRows();
    if (hidden <= 0) return;
    screen->ScrollBack(hidden, writer.Pending());
    WriteOut();
}

// Every run stands on its own, like a peer's text.
void LaidOutScreen::DrawRun(const FixedAreaText::Run& run, int& shownAttribute) {
    if (run.attribute != shownAttribute) writer.Pending() += AnsiColourSequence(run.attribute);
    shownAttribute = run.attribute;
    writer.EmitStandalone(run.bytes.data(), run.bytes.size());
}

// While the messages look back, the prompt says how to come forward again.
void LaidOutScreen::DrawTypedLine() {
    const char* prompt = screen->ScrolledBack() > 0 ? SCROLLED_BACK_PROMPT : TYPED_LINE_PROMPT;
    int promptColumns = static_cast<int>(std::strlen(prompt));
    std::string tail = keyboard.ShownTail(screen->Columns() - promptColumns - 1);
    writer.Pending() += ansi::MoveTo(screen->InputRow(), 1) + AnsiColourSequence(NORMAL_ATTRIBUTE) + prompt + tail +
                        ansi::ERASE_TO_LINE_END;
}

// Whatever the player types or does brings a view further back to the
// newest line; the scroll keys alone look around.
LineEditor::Outcome LaidOutScreen::TakeEditedLine(bool quickKeys, std::string& raw) {
    std::string shown;
    LineEditor::Outcome outcome = keyboard.TakeEdited(charset, quickKeys, raw, shown);
    bool acted = keyboard.LineChanged() || outcome == LineEditor::Outcome::SPACE_ON_EMPTY ||
                 outcome == LineEditor::Outcome::ENTER_ON_EMPTY;
    if (acted) ShowNewest();
    if (outcome == LineEditor::Outcome::LINE)
        EchoTypedLine(shown);
    else
        WriteOut();  // the typed line as it stands now
    return outcome;
}

void LaidOutScreen::ShowNewest() { screen->ScrollBack(-screen->ScrolledBack(), writer.Pending()); }

// The typed line also joins the messages, as a terminal's own echo would
// leave it there, though on a line of its own.
void LaidOutScreen::EchoTypedLine(const std::string& typed) {
    std::string& output = writer.Pending();
    ShowNewest();
    screen->EnterMessages(output);
    screen->MessageLineStarts();
    screen->MessageCharacterShown(output);
    screen->MessageText(AnsiColourSequence(NORMAL_ATTRIBUTE) + typed + AnsiColourSequence(writer.Attribute()),
                        output);
    screen->MessageLineEnded();
    WriteOut();
}

void LaidOutScreen::Scroll(LineEditor::Outcome key) {
    int page = std::max(1, screen->MessageRows() - 1);
    int lines = key == LineEditor::Outcome::PAGE_UP     ? page
                : key == LineEditor::Outcome::PAGE_DOWN ? -page
                : key == LineEditor::Outcome::LINE_UP   ? 1
                : key == LineEditor::Outcome::NEWEST    ? -screen->ScrolledBack()
                                                        : -1;
    screen->ScrollBack(lines, writer.Pending());
    WriteOut();
}

// What the keys so far make: true, with `input`, once they make a line, a
// quick key or the end of the input. Scroll keys are acted on here.
bool LaidOutScreen::TakeInput(bool quickKeys, std::string& raw, Console::Input& input) {
    if (!LaidOut()) {
        ScreenKeyboard::Result result = keyboard.TakeWhole(raw);
        input = result == ScreenKeyboard::Result::LINE ? Console::Input::LINE : Console::Input::ENDED;
        return result != ScreenKeyboard::Result::WAITING;
    }
    for (;;) {
        LineEditor::Outcome outcome = TakeEditedLine(quickKeys, raw);
        if (outcome == LineEditor::Outcome::EDITING) return false;
        if (FinishedInput(outcome, input)) return true;
        Scroll(outcome);  // further keys may have come with it
    }
}

// Keys one at a time while the fixed layout stands, whole lines from the
// terminal while the window is too small for it, and a new layout whenever
// the window changes.
Console::Input LaidOutScreen::ReadLine(std::mutex& outputLock, bool quickKeys, std::string& raw) {
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(outputLock);
            Console::Input input = Console::Input::ENDED;
            if (TakeInput(quickKeys, raw, input)) return input;
        }
        TerminalDevice::Wake wake = device.Wait(-1, keyboard.Keys());
        if (wake == TerminalDevice::Wake::ENDED) keyboard.InputEnded();
        if (wake != TerminalDevice::Wake::WINDOW) continue;
        {
            std::lock_guard<std::mutex> guard(outputLock);
            Fit();
        }
        if (redraw != nullptr) redraw();
    }
}
