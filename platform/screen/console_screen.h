// A terminal laid out the way chat programs do it: a fixed area at the top
// that the program redraws in place, the messages scrolling in the rows below
// it, and the line being typed on the bottom row, which arriving output never
// touches. The cursor waits on the typed line; the messages' own cursor is
// kept in the terminal's saved-cursor slot while it is away.
#pragma once

#include <deque>
#include <string>

#include "platform/console/terminal_device.h"

class ConsoleScreen {
public:
    static constexpr int FEWEST_MESSAGE_ROWS = 4;

    // `fewestMessageRows` is the least room for messages that still counts
    // as fitting.
    ConsoleScreen(int areaRows, int areaColumns, int fewestMessageRows = FEWEST_MESSAGE_ROWS)
        : areaRows(areaRows), areaColumns(areaColumns), fewestMessageRows(fewestMessageRows) {}

    // Plans the layout for a terminal of `size`; false when it does not fit.
    bool Fit(const TerminalSize& size);
    bool LaidOut() const { return laidOut; }
    int AreaRows() const { return areaRows; }
    int InputRow() const { return size.rows; }
    int Columns() const { return size.columns; }

    // The bytes that lay the screen out afresh (the messages kept so far
    // drawn again), and those that give it back as a plain scrolling
    // terminal with the cursor below everything.
    std::string Start();
    std::string Finish() const;
    void Leave() { laidOut = false; }

    // Around message text: the cursor goes to the messages and comes back.
    bool InMessages() const { return inMessages; }
    void EnterMessages(std::string& out);
    void LeaveMessages(std::string& out);

    // The messages' line rules: "\r" opens a new line where the old one holds
    // text (the typed line it was meant to return over lives elsewhere now),
    // and the line feed of a "\r\n" adds no second one.
    void MessageByte(unsigned char byte, std::string& out);
    // Text is about to go out at the messages' cursor.
    void MessageCharacterShown(std::string& out);
    // A whole line is about to go out (the typed line, echoed among the
    // messages): it never joins a line that holds text, such as the bell's
    // strokes. Then it has gone out.
    void MessageLineStarts();
    void MessageLineEnded();
    // Message text as the terminal takes it, kept for drawing it again.
    void MessageText(const std::string& bytes, std::string& out);

    // Looks `lines` further back (negative: forward) through the kept
    // messages; what arrives meanwhile is kept and shown on the way back.
    void ScrollBack(int lines, std::string& out);
    int ScrolledBack() const { return scrolledBack; }
    int MessageRows() const { return size.rows - areaRows - 1; }

private:
    static constexpr size_t KEPT_MESSAGE_LINES = 1000;

    // The messages from `scrolledBack` lines before the last, drawn from the
    // bottom row of the messages up; the cursor ends behind the last of them.
    std::string DrawMessages() const;
    void StartKeptLine();

    int areaRows;
    int areaColumns;
    int fewestMessageRows;
    std::deque<std::string> kept{std::string()};
    int scrolledBack = 0;
    TerminalSize size;
    bool laidOut = false;
    bool inMessages = false;
    bool lineOpen = false;
    bool lineFeedDone = false;
    int pendingBreaks = 0;

    void BreakLine();
};
