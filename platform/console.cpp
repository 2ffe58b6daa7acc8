#include "platform/console.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CONSOLE_COLUMNS = 80;
constexpr int NORMAL_ATTRIBUTE = 7;
constexpr size_t OUTPUT_FLUSH_BYTES = 64 * 1024;  // a program that forgets to flush still gets its text out
constexpr size_t INPUT_CHUNK_BYTES = 4096;
// A terminal character that ends up as "?" in CP949 can take up to 4 bytes
// (an emoji in UTF-8), so this many raw bytes per kept byte always suffice.
constexpr size_t RAW_BYTES_PER_KEPT_BYTE = 4;

constexpr unsigned char CP949_FIRST_LEAD = 0x81;
constexpr unsigned char CP949_LAST_LEAD = 0xFE;
constexpr unsigned char CP949_FIRST_TRAIL = 0x41;
constexpr unsigned char CP949_LAST_TRAIL = 0xFE;
constexpr size_t CP949_TRAIL_SPAN = CP949_LAST_TRAIL - CP949_FIRST_TRAIL + 1;
constexpr size_t CP949_DOUBLE_BYTE_CODES = (CP949_LAST_LEAD - CP949_FIRST_LEAD + 1) * CP949_TRAIL_SPAN;
// "─", the fill behind characters whose right edge carries a horizontal line.
constexpr unsigned char CP949_LINE_LEAD = 0xA6;
constexpr unsigned char CP949_LINE_TRAIL = 0xA1;

// Box-drawing characters with a light line leaving their right edge: a fill
// column behind them must continue that line, or boxes show gaps.
constexpr wchar_t LINE_TO_THE_RIGHT[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x252C, 0x2534, 0x253C};

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);
const size_t ICONV_FAILED = static_cast<size_t>(-1);

bool IsLeadByte(unsigned char byte) { return byte >= CP949_FIRST_LEAD && byte <= CP949_LAST_LEAD; }

bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) || (byte >= 0x81 && byte <= 0xFE);
}

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool NamesUtf8(const char* charset) { return strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0; }

bool ContinuesLineToTheRight(wchar_t character) {
    return std::find(std::begin(LINE_TO_THE_RIGHT), std::end(LINE_TO_THE_RIGHT), character) !=
           std::end(LINE_TO_THE_RIGHT);
}

// How one two-byte CP949 character goes out to the terminal.
struct Glyph {
    bool known = false;
    bool continuesLine = false;
    unsigned char length = 0;
    unsigned char shownColumns = 2;  // what the terminal gives it; the rest is fill
    char bytes[14];
};

Glyph ReplacementGlyph() {
    Glyph glyph;
    glyph.known = true;
    glyph.length = 1;
    glyph.shownColumns = 1;
    glyph.bytes[0] = '?';
    return glyph;
}

// One character, converted whole and returned to the initial shift state, so
// that every table entry stands on its own.
bool ConvertCharacter(iconv_t converter, const char* code, size_t length, Glyph& glyph) {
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
void MeasureUtf8(locale_t widthLocale, Glyph& glyph) {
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

// The longest start of a CP949 text, at most `limit` bytes, that ends on a
// character boundary.
size_t WholeCharactersWithin(const std::string& text, size_t limit) {
    size_t kept = 0;
    while (kept < text.size()) {
        size_t step = IsLeadByte(static_cast<unsigned char>(text[kept])) ? 2 : 1;
        if (kept + step > limit) break;
        kept += step;
    }
    return std::min(kept, text.size());
}

// 4-bit console colour bits (blue 1, green 2, red 4) in ANSI order (red 1,
// green 2, blue 4).
int AnsiColourIndex(int bits) { return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0); }

// The escape sequence for a console attribute: foreground in the low four
// bits, background in the next four; white on black is the terminal's own.
std::string AnsiSequence(int attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x0F;
    std::string sequence = "\033[0";
    if (foreground != NORMAL_ATTRIBUTE)
        sequence += ";" + std::to_string(((foreground & 8) ? 90 : 30) + AnsiColourIndex(foreground));
    if (background != 0)
        sequence += ";" + std::to_string(((background & 8) ? 100 : 40) + AnsiColourIndex(background));
    return sequence + "m";
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe or a full disk costs the output, never the program
        done += static_cast<size_t>(written);
    }
}

struct PendingLead {
    std::thread::id writer;
    unsigned char lead;
};

}  // namespace

struct Console::State {
    int outputFd;
    int inputFd;
    ConsoleOptions options;
    bool utf8Target;
    bool inputEchoes;  // the user's line end has put the cursor back at column 0
    iconv_t toTerminal;
    iconv_t terminalToWide;
    iconv_t wideToCp949;
    locale_t widthLocale;

    // Output side, guarded by Console::lock.
    std::vector<Glyph> glyphs;  // filled on first use of each code
    std::vector<PendingLead> pendingLeads;  // per writing thread, so two threads never mix halves
    std::string output;
    int column = 0;  // on a terminal: columns used on the current line, 0 to 80
    int attribute = NORMAL_ATTRIBUTE;

    // Input side.
    std::mutex inputLock;
    std::string input;  // read from the terminal, not yet handed out
    bool inputEnded = false;

    unsigned char TakePendingLead();
    void KeepPendingLead(unsigned char lead);
    void EndCharacter(unsigned char& lead);
    void EmitByte(unsigned char byte, unsigned char& lead);
    void EmitBytes(const char* bytes, size_t length, unsigned char& lead);
    void EmitAscii(unsigned char byte);
    void EmitGlyph(const Glyph& glyph);
    void EmitReplacement();
    void BreakLineFor(int columns);
    const Glyph& LookUp(unsigned char lead, unsigned char trail);
    void WriteOut();
    void WriteOutIfLarge();

    bool TakeRawLine(std::string& raw, size_t limit);
    bool ReadMore();
    std::string ToCp949(const std::string& raw);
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
        if (IsTrailByte(byte)) {
            EmitGlyph(LookUp(first, byte));
            return;
        }
        EmitReplacement();  // and the byte stands for itself
    }
    if (byte < 0x80)
        EmitAscii(byte);
    else if (IsLeadByte(byte))
        lead = byte;
    else
        EmitReplacement();
}

void Console::State::EmitBytes(const char* bytes, size_t length, unsigned char& lead) {
    for (size_t i = 0; i < length; ++i) EmitByte(static_cast<unsigned char>(bytes[i]), lead);
}

void Console::State::EmitAscii(unsigned char byte) {
    if (options.terminal) {
        if (byte == '\r' || byte == '\n')
            column = 0;
        else if (!IsControlByte(byte)) {
            BreakLineFor(1);
            ++column;
        }
    }
    output.push_back(static_cast<char>(byte));
}

void Console::State::EmitGlyph(const Glyph& glyph) {
    if (options.terminal) BreakLineFor(2);
    output.append(glyph.bytes, glyph.length);
    if (!options.terminal) return;
    for (int fill = glyph.shownColumns; fill < 2; ++fill) {
        if (glyph.continuesLine) {
            const Glyph& line = LookUp(CP949_LINE_LEAD, CP949_LINE_TRAIL);
            output.append(line.bytes, line.length);
        } else {
            output.push_back(' ');
        }
    }
    column += 2;
}

void Console::State::EmitReplacement() {
    if (options.terminal) {
        BreakLineFor(1);
        ++column;
    }
    output.push_back('?');
}

// The 80-column console moves to the next line only when something is written
// past its right edge, so a full line followed by a line feed makes no blank
// line; a character that would straddle the edge starts the next line.
void Console::State::BreakLineFor(int columns) {
    if (column + columns <= CONSOLE_COLUMNS) return;
    output += "\r\n";
    column = 0;
}

const Glyph& Console::State::LookUp(unsigned char lead, unsigned char trail) {
    if (glyphs.empty()) glyphs.resize(CP949_DOUBLE_BYTE_CODES);
    Glyph& glyph = glyphs[(lead - CP949_FIRST_LEAD) * CP949_TRAIL_SPAN + (trail - CP949_FIRST_TRAIL)];
    if (glyph.known) return glyph;
    const char code[] = {static_cast<char>(lead), static_cast<char>(trail)};
    if (!ConvertCharacter(toTerminal, code, sizeof(code), glyph))
        glyph = ReplacementGlyph();
    else if (utf8Target)
        MeasureUtf8(widthLocale, glyph);
    glyph.known = true;
    return glyph;
}

void Console::State::WriteOut() {
    WriteAll(outputFd, output);
    output.clear();
}

void Console::State::WriteOutIfLarge() {
    if (output.size() >= OUTPUT_FLUSH_BYTES) WriteOut();
}

// The next line as read, without its line feed, keeping at most `limit` bytes
// of it. False when the input has ended before any byte of a line.
bool Console::State::TakeRawLine(std::string& raw, size_t limit) {
    bool started = false;
    while (true) {
        size_t end = input.find('\n');
        size_t lineBytes = end == std::string::npos ? input.size() : end;
        raw.append(input, 0, std::min(lineBytes, limit - raw.size()));
        started = started || !input.empty();
        if (end != std::string::npos) {
            input.erase(0, end + 1);
            return true;
        }
        input.clear();
        if (!ReadMore()) return started;
    }
}

bool Console::State::ReadMore() {
    while (!inputEnded) {
        char chunk[INPUT_CHUNK_BYTES];
        ssize_t got = ::read(inputFd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        input.append(chunk, static_cast<size_t>(got));
        return true;
    }
    inputEnded = true;
    return false;
}

// Through wide characters, so that a broken byte of the terminal's text and a
// whole character that CP949 lacks each become exactly one "?".
std::string Console::State::ToCp949(const std::string& raw) {
    const wchar_t wideQuestionMark = L'?';
    std::string wide;
    ConvertAll(terminalToWide, raw, 1, std::string(reinterpret_cast<const char*>(&wideQuestionMark), sizeof(wchar_t)),
               wide);
    std::string cp949;
    ConvertAll(wideToCp949, wide, sizeof(wchar_t), "?", cp949);
    return cp949;
}

ConsoleOptions Console::DetectOptions(int outputFd) {
    setlocale(LC_CTYPE, "");
    std::string charset = nl_langinfo(CODESET);
    if (charset.empty() || charset == "ANSI_X3.4-1968") {
        // The locale names no charset: today's terminals speak UTF-8, and
        // wcwidth() needs a UTF-8 LC_CTYPE to tell the widths.
        charset = "UTF-8";
        setlocale(LC_CTYPE, "C.UTF-8");
    }
    return ConsoleOptions{isatty(outputFd) == 1, charset};
}

Console::Console(int outputFd, int inputFd, const ConsoleOptions& options) : state(new State) {
    state->outputFd = outputFd;
    state->inputFd = inputFd;
    state->options = options;
    state->toTerminal = iconv_open(options.charset.c_str(), "CP949");
    if (state->toTerminal == NO_CONVERTER) {  // a charset iconv does not know: fall back to UTF-8
        state->options.charset = "UTF-8";
        state->toTerminal = iconv_open("UTF-8", "CP949");
    }
    state->terminalToWide = iconv_open("WCHAR_T", state->options.charset.c_str());
    state->wideToCp949 = iconv_open("CP949", "WCHAR_T");
    state->utf8Target = NamesUtf8(state->options.charset.c_str());
    state->widthLocale = state->utf8Target ? OpenWidthLocale() : static_cast<locale_t>(0);
    state->inputEchoes = options.terminal && isatty(inputFd) == 1;
}

Console::~Console() {
    {
        std::lock_guard<std::mutex> guard(lock);
        for (PendingLead& pending : state->pendingLeads) state->EndCharacter(pending.lead);
        state->WriteOut();
    }
    for (iconv_t converter : {state->toTerminal, state->terminalToWide, state->wideToCp949})
        if (converter != NO_CONVERTER) iconv_close(converter);
    if (state->widthLocale != static_cast<locale_t>(0)) freelocale(state->widthLocale);
    delete state;
}

void Console::Write(const char* text) { Write(text, std::strlen(text)); }

void Console::Write(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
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
    state->output += AnsiSequence(attribute);
}

bool Console::ReadLine(char* buffer, size_t size) {
    std::lock_guard<std::mutex> inputGuard(state->inputLock);
    std::string raw;
    if (!state->TakeRawLine(raw, RAW_BYTES_PER_KEPT_BYTE * size)) return false;
    if (state->inputEchoes) {
        std::lock_guard<std::mutex> guard(lock);
        state->column = 0;
    }
    if (size == 0) return true;
    std::string line = state->ToCp949(raw);
    size_t kept = WholeCharactersWithin(line, size - 1);
    std::memcpy(buffer, line.data(), kept);
    buffer[kept] = '\0';
    return true;
}

namespace {

// Never destroyed, so that lines printed while globals are torn down still
// have a console; the atomic itself has nothing to tear down.
std::atomic<Console*>& CurrentStandardConsole() {
    static std::atomic<Console*> current{new Console(STDOUT_FILENO, STDIN_FILENO, Console::DetectOptions(STDOUT_FILENO))};
    return current;
}

}  // namespace

Console& StandardConsole() { return *CurrentStandardConsole().load(); }

Console* ReplaceStandardConsole(Console* replacement) { return CurrentStandardConsole().exchange(replacement); }

bool ArgumentToCp949(const char* argument, std::string& cp949) {
    cp949.clear();
    iconv_t converter = iconv_open("CP949", Console::DetectOptions(STDOUT_FILENO).charset.c_str());
    if (converter == NO_CONVERTER) return false;
    char* in = const_cast<char*>(argument);
    size_t inLeft = std::strlen(argument);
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
