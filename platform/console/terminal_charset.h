// The charset of the user's terminal, as the locale names it: CP949
// characters converted for it and measured the way it shows them, and its
// keyboard text turned back into CP949.
#pragma once

#include <cstddef>
#include <string>

struct TerminalGlyph;

class TerminalCharset {
public:
    // A charset the converter does not know falls back to UTF-8.
    explicit TerminalCharset(const std::string& name);
    ~TerminalCharset();
    TerminalCharset(const TerminalCharset&) = delete;
    TerminalCharset& operator=(const TerminalCharset&) = delete;

    // The charset of the process's locale, an iconv name; UTF-8 where the
    // locale names none.
    static std::string OfLocale();
    // `text` in the locale's charset as CP949; false when some character of
    // it has no CP949 form.
    static bool LocaleTextToCp949(const char* text, std::string& cp949);

    // One CP949 character in this charset, with the columns a terminal of
    // this charset gives it. False when the charset has no such character.
    bool Encode(const char* code, size_t length, TerminalGlyph& glyph);
    // Text in this charset as CP949: a broken byte and a whole character that
    // CP949 lacks each become exactly one "?", and `replaced` says how many did.
    std::string ToCp949(const std::string& text, size_t& replaced);

    // Whether the columns of a character depend on the terminal's font (a
    // UTF-8 terminal, or one of a charset that has the probe, such as CP949
    // or EUC-KR); then `Probe` is a character of ambiguous width in it.
    bool WidthsVary() const;
    std::string Probe();
    // How the terminal shows characters of ambiguous width, as its answer to
    // the probe said. Wide: every two-byte CP949 character takes its two
    // columns on its own (what a two-byte charset's terminal is taken to do
    // until it answers). Narrow: such characters take one column and get a
    // fill column (what a UTF-8 terminal is taken to do).
    void ShowAmbiguousWide(bool wide);

    enum class Piece { WHOLE, PARTIAL, BROKEN };
    // The character of keyboard text that starts at `at`: its `length` in
    // bytes and the `columns` it takes on the screen (0 for one that shows
    // nothing). PARTIAL while its last bytes have not come yet.
    Piece NextCharacter(const std::string& text, size_t at, size_t& length, int& columns);

private:
    int ShownColumns(wchar_t character, size_t length);
    bool IsTwoByteInCp949(wchar_t character);

    struct Converters;
    Converters* converters;
};
