// The one place that knows about the real terminal. Every text the programs
// hand in is CP949, exactly the bytes the game is written in; the console
// converts it to the charset of the user's locale on the way out and turns
// keyboard lines back into CP949 on the way in.
//
// On a terminal it also maps the 4-bit text attributes to ANSI colours, adds a
// fill column behind every two-byte character the terminal shows one column
// wide (so two bytes stay two columns), and emulates the 80-column console the
// table picture is drawn for. On a pipe or a file it only converts.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

class ConsoleSink;
class FixedAreaText;

struct ConsoleOptions {
    bool terminal;            // colours, fill columns and the 80-column wrap
    std::string charset;      // the terminal's charset, an iconv name
};

class Console {
public:
    // Options from the process: the locale's charset (UTF-8 where it names
    // none) and whether `outputFd` is a terminal.
    static ConsoleOptions DetectOptions(int outputFd);

    Console(int outputFd, int inputFd, const ConsoleOptions& options);
    // Output to a sink of the caller's instead of straight to a descriptor.
    Console(std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The program's own text, written as it stands.
    void Write(const char* text);
    void Write(const char* bytes, size_t length);
    void WriteDecimal(long long value);
    // Text that came from a peer: up to its first zero byte and never past
    // `fieldWidth`; control bytes (below 0x20, and 0x7F) become "?".
    void WritePeer(const char* field, size_t fieldWidth);
    // Own text followed by a line feed and a flush.
    void WriteLine(const char* text);
    void Flush();
    // A 4-bit console attribute: 7 normal, 2 dark green, 10 bright green,
    // 12 bright red, 13 bright magenta, 14 bright yellow.
    void SetAttribute(int attribute);

    // One keyboard line, converted to CP949 ("?" for what CP949 cannot hold),
    // without its line feed, at most size - 1 bytes and a zero (the rest of a
    // longer line is dropped, never cut inside a character). False at end of
    // input, when no further line can be read.
    bool ReadLine(char* buffer, size_t size);
    enum class Input { LINE, SPACE_ON_EMPTY_LINE, ENTER_ON_EMPTY_LINE, ENDED };
    // As ReadLine, but on a laid-out screen Space and Enter pressed while
    // nothing is typed come back as keys of their own, not as text.
    Input ReadInput(char* buffer, size_t size);
    // How many characters of the last line read came in as "?" because
    // CP949 cannot hold them: what the others will see differs from what
    // was typed. For the thread that reads the keyboard.
    size_t ReplacedInLastLine() const;
    // Whether the output goes to a terminal, which can take more words than
    // a pipe's fixed lines.
    bool OnTerminal() const;
    // Where the output is a terminal window narrower than the console's 80
    // columns the pictures are drawn for: true, with the window's width.
    bool NarrowWindow(int& columns);

    // Where output and input are one terminal in this process's foreground:
    // learns how wide it shows characters of ambiguous width, and where it
    // is large enough, lays it out with a fixed area of `areaRows` rows and
    // `areaColumns` columns at the top, the other output scrolling below it
    // (in at least `fewestMessageRows` rows) and the typed line on the bottom
    // row. Anywhere else nothing changes. `redraw` is called, from the thread
    // that reads the keyboard, after every new layout. True when the fixed
    // area is there.
    bool LayOutScreen(int areaRows, int areaColumns, int fewestMessageRows, void (*redraw)());
    bool HasFixedArea();
    // The last `lines` lines written are to be read from their first: where
    // the laid-out screen shows fewer message rows, the view looks back to
    // it and PgDn reads on. Anywhere else nothing changes.
    void ShowFromFirstOf(int lines);
    // Draws the fixed area anew, in place; nothing without one.
    void ShowFixedArea(const FixedAreaText& text);
    // Flushes and gives the terminal back as it was found.
    void Close();

private:
    Console(int outputFd, std::unique_ptr<ConsoleSink> sink, int inputFd, const ConsoleOptions& options);
    Input ReadKeys(char* buffer, size_t size, bool quickKeys);

    struct State;
    std::unique_ptr<State> state;
    std::mutex lock;
};

// A command-line argument, written in the locale's charset, as CP949. False
// when some character of it has no CP949 form.
bool ArgumentToCp949(const char* argument, std::string& cp949);

// The console of standard output and standard input, created on first use and
// never destroyed, so that lines printed while globals are torn down still work.
Console& StandardConsole();
// Tests point the programs at a console of their own; returns the previous one.
Console* ReplaceStandardConsole(Console* replacement);
