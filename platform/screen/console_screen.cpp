#include "platform/screen/console_screen.h"

#include "platform/screen/ansi_screen.h"

namespace {

constexpr int TYPED_LINE_ROWS = 1;

}  // namespace

bool ConsoleScreen::Fit(const TerminalSize& newSize) {
    size = newSize;
    return size.columns >= areaColumns && size.rows >= areaRows + FEWEST_MESSAGE_ROWS + TYPED_LINE_ROWS;
}

std::string ConsoleScreen::Start() {
    laidOut = true;
    inMessages = false;
    lineOpen = false;
    lineFeedDone = false;
    pendingBreaks = 0;
    int lastMessageRow = size.rows - TYPED_LINE_ROWS;
    return std::string(ansi::WHOLE_SCREEN_SCROLLS) + "\033[0m" + ansi::ERASE_SCREEN +
           ansi::ScrollRows(areaRows + 1, lastMessageRow) + ansi::MoveTo(lastMessageRow, 1) + ansi::SAVE_CURSOR;
}

std::string ConsoleScreen::Finish() const {
    return std::string(ansi::WHOLE_SCREEN_SCROLLS) + ansi::WRAP_ON + "\033[0m" + ansi::MoveTo(size.rows, 1) + "\r\n";
}

void ConsoleScreen::EnterMessages(std::string& out) {
    if (inMessages) return;
    out += ansi::RESTORE_CURSOR;
    inMessages = true;
}

void ConsoleScreen::LeaveMessages(std::string& out) {
    if (!inMessages) return;
    out += ansi::SAVE_CURSOR;
    inMessages = false;
}

void ConsoleScreen::MessageByte(unsigned char byte, std::string& out) {
    if (byte == '\r') {
        if (lineOpen) BreakLine();
        lineFeedDone = lineOpen;
        lineOpen = false;
        return;
    }
    if (byte == '\n') {
        if (!lineFeedDone) BreakLine();
        lineFeedDone = false;
        lineOpen = false;
        return;
    }
    if (byte >= 0x20 && byte != 0x7F) MessageCharacterShown(out);
    out.push_back(static_cast<char>(byte));
}

// A line break goes out only before the next text, so that the last line
// stands on the bottom row of the messages instead of an empty one.
void ConsoleScreen::BreakLine() {
    if (pendingBreaks < size.rows) ++pendingBreaks;
}

void ConsoleScreen::MessageCharacterShown(std::string& out) {
    for (; pendingBreaks > 0; --pendingBreaks) out += "\r\n";
    lineOpen = true;
    lineFeedDone = false;
}

void ConsoleScreen::MessageLineEnded() {
    BreakLine();
    lineOpen = false;
    lineFeedDone = false;
}
