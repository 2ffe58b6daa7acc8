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
    // CP949 lacks each become exactly one "?".
    std::string ToCp949(const std::string& text);

private:
    struct Converters;
    Converters* converters;
};
