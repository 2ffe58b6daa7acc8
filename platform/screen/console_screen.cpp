/*
 * Composes the bytes that lay out the screen and move message text through it; they are returned
 * or appended to `out` for the caller to send. Fit must have stored the terminal's size before
 * Start draws with it. Message bytes pass through MessageByte, which holds line breaks back in
 * `pendingBreaks` until text follows, and end up in `kept`. While `scrolledBack` is above zero,
 * text is kept but not sent, and ScrollBack redraws it later.
 */
#include "platform/screen/console_screen.h"

#include <algorithm>

#include "platform/screen/ansi_screen.h"

namespace {

constexpr int TYPED_LINE_ROWS = 1;

}  // namespace

bool ConsoleScreen::Fit(const TerminalSize& newSize) {
    size = newSize;
    // An area of 20 rows with the default 4 message rows needs 20 + 4 + 1 = 25 rows.
    return size.columns >= areaColumns && size.rows >= areaRows + fewestMessageRows + TYPED_LINE_ROWS;
}

// The messages' line state carries on: the kept lines put the cursor back
// where the last of them ended.
std::string ConsoleScreen::Start() {
    laidOut = true;
    inMessages = false;
    scrolledBack = 0;
    return std::string(ansi::WHOLE_SCREEN_SCROLLS) + "\033[0m" + ansi::ERASE_SCREEN +
           ansi::ScrollRows(areaRows + 1, size.rows - TYPED_LINE_ROWS) + DrawMessages() + ansi::SAVE_CURSOR;
}

std::string ConsoleScreen::DrawMessages() const {
    int lastMessageRow = size.rows - TYPED_LINE_ROWS;
    std::string out;
    for (int row = areaRows + 1; row <= lastMessageRow; ++row)
        out += ansi::MoveTo(row, 1) + ansi::ERASE_TO_LINE_END;
    // Writing starts on the bottom row and each line break there scrolls the region up, so a few
    // lines stand at the bottom, not at the top.
    out += ansi::MoveTo(lastMessageRow, 1);
    size_t end = kept.size() - static_cast<size_t>(scrolledBack);
    size_t first = end > static_cast<size_t>(MessageRows()) ? end - static_cast<size_t>(MessageRows()) : 0;
    for (size_t line = first; line < end; ++line) out += (line > first ? "\r\n" : "") + kept[line];
    return out + "\033[0m";
}

void ConsoleScreen::ScrollBack(int lines, std::string& out) {
    int furthest = static_cast<int>(kept.size()) - 1;
    int wanted = std::max(0, std::min(furthest, scrolledBack + lines));
    if (wanted == scrolledBack) return;
    LeaveMessages(out);
    scrolledBack = wanted;
    out += DrawMessages();
    if (scrolledBack == 0) out += ansi::SAVE_CURSOR;  // the messages' cursor is right again
}

void ConsoleScreen::MessageText(const std::string& bytes, std::string& out) {
    kept.back() += bytes;
    if (scrolledBack == 0) out += bytes;
}

// A view further back stays on the lines it shows.
void ConsoleScreen::StartKeptLine() {
    kept.emplace_back();
    // With the store full the oldest line goes, so `scrolledBack` is capped below at the new
    // oldest one.
    if (kept.size() > KEPT_MESSAGE_LINES) kept.pop_front();
    if (scrolledBack > 0) scrolledBack = std::min(scrolledBack + 1, static_cast<int>(kept.size()) - 1);
}

std::string ConsoleScreen::Finish() const {
    // The scroll region is lifted first, so that the line feed on the last row scrolls the whole
    // screen.
    return std::string(ansi::WHOLE_SCREEN_SCROLLS) + ansi::WRAP_ON + "\033[0m" + ansi::MoveTo(size.rows, 1) + "\r\n";
}

void ConsoleScreen::EnterMessages(std::string& out) {
    // A second restore would throw the cursor back to where the messages were last left, over text
    // written since.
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
    // In "a\r\nb" the "\r" counts one break and sets `lineFeedDone`, the "\n" adds none, and "b"
    // sends that single break. In "a\n\nb" two breaks are counted, which leaves an empty line
    // between.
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
    // Control bytes, such as the escape that starts a colour change, pass through without
    // releasing the held breaks or marking the line as holding text.
    if (byte >= 0x20 && byte != 0x7F) MessageCharacterShown(out);
    MessageText(std::string(1, static_cast<char>(byte)), out);
}

// A line break goes out only before the next text, so that the last line
// stands on the bottom row of the messages instead of an empty one.
void ConsoleScreen::BreakLine() {
    // Capped at the screen's height, so a flood of line feeds cannot push out more empty lines
    // than the screen has rows.
    if (pendingBreaks < size.rows) ++pendingBreaks;
}

void ConsoleScreen::MessageCharacterShown(std::string& out) {
    for (; pendingBreaks > 0; --pendingBreaks) {
        if (scrolledBack == 0) out += "\r\n";
        StartKeptLine();
    }
    lineOpen = true;
    lineFeedDone = false;
}

void ConsoleScreen::MessageLineStarts() {
    if (lineOpen) BreakLine();
}

void ConsoleScreen::MessageLineEnded() {
    BreakLine();
    lineOpen = false;
    lineFeedDone = false;
}
