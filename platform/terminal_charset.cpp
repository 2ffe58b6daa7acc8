#include "platform/terminal_charset.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include "platform/terminal_glyph.h"

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const size_t ICONV_FAILED = static_cast<size_t>(-1);

// Box-drawing characters with a light line leaving their right edge: a fill
// column behind them must continue that line, or boxes show gaps.
constexpr wchar_t LINE_TO_THE_RIGHT[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x252C, 0x2534, 0x253C};

bool NamesUtf8(const char* charset) { return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0; }

bool ContinuesLineToTheRight(wchar_t character) {
    return std::find(std::begin(LINE_TO_THE_RIGHT), std::end(LINE_TO_THE_RIGHT), character) !=
           std::end(LINE_TO_THE_RIGHT);
}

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

// Width and shape of a UTF-8 glyph as the terminal's wcwidth() sees it.
void MeasureUtf8(locale_t widthLocale, TerminalGlyph& glyph) {
    if (widthLocale == static_cast<locale_t>(0)) return;  // unknown: trust the two columns
    locale_t previous = uselocale(widthLocale);
    mbstate_t shift{};
    wchar_t character = 0;
    size_t used = mbrtowc(&character, glyph.bytes, glyph.length, &shift);
    int shown = used <= glyph.length ? wcwidth(character) : 2;
    uselocale(previous);
    glyph.shownColumns = static_cast<unsigned char>(shown < 0 ? 1 : std::min(shown, 2));
    glyph.continuesLine = ContinuesLineToTheRight(character);
}

// The locale whose wcwidth() tells the widths: the user's own when it is UTF-8,
// otherwise C.UTF-8.
locale_t OpenWidthLocale() {
    if (NamesUtf8(nl_langinfo(CODESET))) return duplocale(LC_GLOBAL_LOCALE);
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

// iconv over a whole text; a unit of input that cannot be converted becomes
// `replacement`, and an incomplete sequence at the end becomes one.
void ConvertAll(iconv_t converter, const std::string& input, size_t unitBytes, const std::string& replacement,
                std::string& output) {
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char chunk[1024];
    while (inLeft > 0) {
        char* out = chunk;
        size_t outLeft = sizeof(chunk);
        size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(chunk, static_cast<size_t>(out - chunk));
        if (result != ICONV_FAILED || errno == E2BIG) continue;
        output += replacement;
        if (errno == EINVAL) break;
        size_t skipped = std::min(unitBytes, inLeft);
        in += skipped;
        inLeft -= skipped;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace

struct TerminalCharset::Converters {
    iconv_t toTerminal;
    iconv_t terminalToWide;
    iconv_t wideToCp949;
    locale_t widthLocale;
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
    converters->widthLocale = NamesUtf8(charset.c_str()) ? OpenWidthLocale() : static_cast<locale_t>(0);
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
    MeasureUtf8(converters->widthLocale, glyph);
    return true;
}

// Through wide characters, so that each broken or missing character is
// replaced once, whatever its length in either charset.
std::string TerminalCharset::ToCp949(const std::string& text) {
    const wchar_t wideQuestionMark = L'?';
    std::string wide;
    ConvertAll(converters->terminalToWide, text, 1,
               std::string(reinterpret_cast<const char*>(&wideQuestionMark), sizeof(wchar_t)), wide);
    std::string cp949;
    ConvertAll(converters->wideToCp949, wide, sizeof(wchar_t), "?", cp949);
    return cp949;
}
