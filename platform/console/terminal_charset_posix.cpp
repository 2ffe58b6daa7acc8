#include "platform/console/terminal_charset.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include "text/box_drawing.h"
#include "text/terminal_glyph.h"

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const size_t ICONV_FAILED = static_cast<size_t>(-1);

// "♡": its width is the font's choice, so where it lands tells the terminal.
const char AMBIGUOUS_PROBE[] = "\xA2\xBD";

bool NamesUtf8(const char* charset) { return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0; }

// One character, converted whole and returned to the initial shift state, so
// that every glyph stands on its own.
bool ConvertCharacter(iconv_t converter, const char* code, size_t length, TerminalGlyph& glyph) {
    if (converter == NO_CONVERTER) return false;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(code);
    size_t inLeft = length;
    char* out = glyph.bytes;
    size_t outLeft = sizeof(glyph.bytes);
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == ICONV_FAILED) return false;
    if (iconv(converter, nullptr, nullptr, &out, &outLeft) == ICONV_FAILED) return false;
    glyph.length = static_cast<unsigned char>(out - glyph.bytes);
    return glyph.length > 0;
}

int ColumnsIn(locale_t widthLocale, wchar_t character) {
    locale_t previous = uselocale(widthLocale);
    int shown = wcwidth(character);
    uselocale(previous);
    return shown;
}

void SetShape(TerminalGlyph& glyph, wchar_t character, int shown) {
    glyph.shownColumns = static_cast<unsigned char>(shown < 0 ? 1 : std::min(shown, 2));
    glyph.continuesLine = ContinuesLineToTheRight(character);
}

// Width and shape of a UTF-8 glyph as the terminal's wcwidth() sees it.
void MeasureUtf8(locale_t widthLocale, TerminalGlyph& glyph) {
    if (widthLocale == static_cast<locale_t>(0)) return;  // unknown: trust the two columns
    locale_t previous = uselocale(widthLocale);
    mbstate_t shift{};
    wchar_t character = 0;
    size_t used = mbrtowc(&character, glyph.bytes, glyph.length, &shift);
    uselocale(previous);
    SetShape(glyph, character, used <= glyph.length ? ColumnsIn(widthLocale, character) : 2);
}

// A glyph of a two-byte charset on a terminal that shows characters of
// ambiguous width narrow: what a UTF-8 terminal of that kind gives the same
// character.
void MeasureThroughWide(iconv_t toWide, locale_t widthLocale, TerminalGlyph& glyph) {
    if (widthLocale == static_cast<locale_t>(0)) return;
    wchar_t character = 0;
    iconv(toWide, nullptr, nullptr, nullptr, nullptr);
    char* in = glyph.bytes;
    size_t inLeft = glyph.length;
    char* out = reinterpret_cast<char*>(&character);
    size_t outLeft = sizeof(character);
    if (iconv(toWide, &in, &inLeft, &out, &outLeft) == ICONV_FAILED || outLeft != 0) return;
    SetShape(glyph, character, ColumnsIn(widthLocale, character));
}

// The locale whose wcwidth() tells the widths: the user's own when it is UTF-8,
// otherwise C.UTF-8.
locale_t OpenWidthLocale() {
    if (NamesUtf8(nl_langinfo(CODESET))) return duplocale(LC_GLOBAL_LOCALE);
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

// iconv over a whole text; a unit of input that cannot be converted becomes
// `replacement`, and an incomplete sequence at the end becomes one. Returns
// how many replacements it made.
size_t ConvertAll(iconv_t converter, const std::string& input, size_t unitBytes, const std::string& replacement,
                  std::string& output) {
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char chunk[1024];
    size_t replaced = 0;
    while (inLeft > 0) {
        char* out = chunk;
        size_t outLeft = sizeof(chunk);
        size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(chunk, static_cast<size_t>(out - chunk));
        if (result != ICONV_FAILED || errno == E2BIG) continue;
        output += replacement;
        ++replaced;
        if (errno == EINVAL) break;
        size_t skipped = std::min(unitBytes, inLeft);
        in += skipped;
        inLeft -= skipped;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return replaced;
}

}  // namespace

struct TerminalCharset::Converters {
    iconv_t toTerminal;
    iconv_t terminalToWide;
    iconv_t wideToCp949;
    locale_t widthLocale;
    bool utf8;
    // A terminal of a two-byte charset gives every byte a column until its
    // answer to the probe says otherwise.
    bool ambiguousWide;
    bool probeable;
};

TerminalCharset::TerminalCharset(const std::string& name) : converters(new Converters) {
    std::string charset = name;
    converters->toTerminal = iconv_open(charset.c_str(), "CP949");
    if (converters->toTerminal == NO_CONVERTER) {
        charset = "UTF-8";
        converters->toTerminal = iconv_open(charset.c_str(), "CP949");
    }
    converters->terminalToWide = iconv_open("WCHAR_T", charset.c_str());
    converters->wideToCp949 = iconv_open("CP949", "WCHAR_T");
    converters->utf8 = NamesUtf8(charset.c_str());
    converters->widthLocale = converters->utf8 ? OpenWidthLocale()
                                               : newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    converters->ambiguousWide = !converters->utf8;
    TerminalGlyph heart;
    converters->probeable = converters->utf8 ? converters->widthLocale != static_cast<locale_t>(0)
                                             : ConvertCharacter(converters->toTerminal, AMBIGUOUS_PROBE, 2, heart);
}

TerminalCharset::~TerminalCharset() {
    for (iconv_t converter : {converters->toTerminal, converters->terminalToWide, converters->wideToCp949})
        if (converter != NO_CONVERTER) iconv_close(converter);
    if (converters->widthLocale != static_cast<locale_t>(0)) freelocale(converters->widthLocale);
    delete converters;
}

std::string TerminalCharset::OfLocale() {
    setlocale(LC_CTYPE, "");
    std::string charset = nl_langinfo(CODESET);
    if (charset.empty() || charset == "ANSI_X3.4-1968") {
        // The locale names no charset: today's terminals speak UTF-8, and
        // wcwidth() needs a UTF-8 LC_CTYPE to tell the widths.
        charset = "UTF-8";
        setlocale(LC_CTYPE, "C.UTF-8");
    }
    return charset;
}

bool TerminalCharset::LocaleTextToCp949(const char* text, std::string& cp949) {
    cp949.clear();
    iconv_t converter = iconv_open("CP949", OfLocale().c_str());
    if (converter == NO_CONVERTER) return false;
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text);
    bool complete = true;
    while (inLeft > 0 && complete) {
        char chunk[1024];
        char* outNext = chunk;
        size_t outLeft = sizeof(chunk);
        size_t result = iconv(converter, &in, &inLeft, &outNext, &outLeft);
        cp949.append(chunk, static_cast<size_t>(outNext - chunk));
        complete = result != ICONV_FAILED || errno == E2BIG;
    }
    iconv_close(converter);
    return complete;
}

bool TerminalCharset::Encode(const char* code, size_t length, TerminalGlyph& glyph) {
    if (!ConvertCharacter(converters->toTerminal, code, length, glyph)) return false;
    if (converters->utf8)
        MeasureUtf8(converters->widthLocale, glyph);
    else if (!converters->ambiguousWide)
        MeasureThroughWide(converters->terminalToWide, converters->widthLocale, glyph);
    if (converters->ambiguousWide && length == 2) glyph.shownColumns = 2;
    return true;
}

bool TerminalCharset::WidthsVary() const { return converters->probeable; }

std::string TerminalCharset::Probe() {
    TerminalGlyph heart;
    if (!ConvertCharacter(converters->toTerminal, AMBIGUOUS_PROBE, 2, heart)) return "";
    return std::string(heart.bytes, heart.length);
}

void TerminalCharset::ShowAmbiguousWide(bool wide) { converters->ambiguousWide = wide; }

TerminalCharset::Piece TerminalCharset::NextCharacter(const std::string& text, size_t at, size_t& length,
                                                      int& columns) {
    wchar_t character = 0;
    iconv(converters->terminalToWide, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data() + at);
    size_t inLeft = text.size() - at;
    char* out = reinterpret_cast<char*>(&character);
    size_t outLeft = sizeof(character);
    size_t result = iconv(converters->terminalToWide, &in, &inLeft, &out, &outLeft);
    length = text.size() - at - inLeft;
    if (outLeft != 0) {
        length = 1;
        columns = 1;
        return result == ICONV_FAILED && errno == EINVAL ? Piece::PARTIAL : Piece::BROKEN;
    }
    columns = ShownColumns(character, length);
    return Piece::WHOLE;
}

// What the terminal's font gives a character, where a terminal of a
// two-byte charset that shows ambiguous characters wide gives every byte a
// column.
int TerminalCharset::ShownColumns(wchar_t character, size_t length) {
    bool everyByteAColumn = !converters->utf8 && converters->ambiguousWide;
    if (everyByteAColumn || converters->widthLocale == static_cast<locale_t>(0)) return static_cast<int>(length);
    int shown = ColumnsIn(converters->widthLocale, character);
    if (shown == 1 && converters->utf8 && converters->ambiguousWide && IsTwoByteInCp949(character)) return 2;
    return shown < 0 ? 0 : shown;
}

bool TerminalCharset::IsTwoByteInCp949(wchar_t character) {
    iconv(converters->wideToCp949, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(&character);
    size_t inLeft = sizeof(character);
    char code[4];
    char* out = code;
    size_t outLeft = sizeof(code);
    if (iconv(converters->wideToCp949, &in, &inLeft, &out, &outLeft) == ICONV_FAILED) return false;
    return out - code == 2;
}

// Through wide characters, so that each broken or missing character is
// replaced once, whatever its length in either charset.
std::string TerminalCharset::ToCp949(const std::string& text, size_t& replaced) {
    const wchar_t wideQuestionMark = L'?';
    std::string wide;
    replaced = ConvertAll(converters->terminalToWide, text, 1,
                          std::string(reinterpret_cast<const char*>(&wideQuestionMark), sizeof(wchar_t)), wide);
    std::string cp949;
    replaced += ConvertAll(converters->wideToCp949, wide, sizeof(wchar_t), "?", cp949);
    return cp949;
}
