#include "platform/console.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

namespace {

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// iconv over a whole text; a sequence the other side cannot take becomes "?".
void Convert(iconv_t converter, const char* bytes, size_t length, std::string& out) {
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char chunk[1024];
    while (inLeft > 0) {
        char* outNext = chunk;
        size_t outLeft = sizeof(chunk);
        size_t result = iconv(converter, &in, &inLeft, &outNext, &outLeft);
        out.append(chunk, static_cast<size_t>(outNext - chunk));
        if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or an incomplete sequence at the end: skip one byte.
        out.push_back('?');
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a closed pipe or a full disk costs the output, never the program
        }
        done += static_cast<size_t>(written);
    }
}

}  // namespace

struct Console::State {
    int outputFd;
    int inputFd;
    ConsoleOptions options;
    iconv_t toTerminal;
    iconv_t fromTerminal;
    std::string pending;   // converted bytes not yet flushed
    std::string inputBuffer;
    bool inputEnded = false;
};

ConsoleOptions Console::DetectOptions(int outputFd) {
    setlocale(LC_CTYPE, "");
    std::string charset = nl_langinfo(CODESET);
    if (charset == "ANSI_X3.4-1968" || charset.empty()) charset = "UTF-8";
    return ConsoleOptions{isatty(outputFd) == 1, charset};
}

Console::Console(int outputFd, int inputFd, const ConsoleOptions& options) : state(new State) {
    state->outputFd = outputFd;
    state->inputFd = inputFd;
    state->options = options;
    state->toTerminal = iconv_open(options.charset.c_str(), "CP949");
    state->fromTerminal = iconv_open("CP949", options.charset.c_str());
}

Console::~Console() {
    Flush();
    if (state->toTerminal != reinterpret_cast<iconv_t>(-1)) iconv_close(state->toTerminal);
    if (state->fromTerminal != reinterpret_cast<iconv_t>(-1)) iconv_close(state->fromTerminal);
    delete state;
}

void Console::Write(const char* text) { Write(text, std::strlen(text)); }

void Console::Write(const char* bytes, size_t length) {
    std::lock_guard<std::mutex> guard(lock);
    Convert(state->toTerminal, bytes, length, state->pending);
}

void Console::WriteDecimal(long long value) {
    std::string digits = std::to_string(value);
    Write(digits.data(), digits.size());
}

void Console::WritePeer(const char* field, size_t fieldWidth) {
    std::string safe(field, strnlen(field, fieldWidth));
    for (char& byte : safe) {
        unsigned char value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F) byte = '?';
    }
    Write(safe.data(), safe.size());
}

void Console::WriteLine(const char* text) {
    Write(text);
    Write("\n", 1);
    Flush();
}

void Console::Flush() {
    std::lock_guard<std::mutex> guard(lock);
    WriteAll(state->outputFd, state->pending);
    state->pending.clear();
}

void Console::SetAttribute(int) {}

bool Console::ReadLine(char* buffer, size_t size) {
    std::memset(buffer, 0, size);
    std::string& input = state->inputBuffer;
    size_t end;
    while ((end = input.find('\n')) == std::string::npos && !state->inputEnded) {
        char chunk[512];
        ssize_t got = ::read(state->inputFd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            state->inputEnded = true;
            break;
        }
        input.append(chunk, static_cast<size_t>(got));
    }
    if (end == std::string::npos) {
        if (input.empty()) return false;
        end = input.size();
    }
    std::string line;
    {
        std::lock_guard<std::mutex> guard(lock);
        Convert(state->fromTerminal, input.data(), end, line);
    }
    input.erase(0, end < input.size() ? end + 1 : end);
    size_t keep = 0;
    while (keep < line.size() && keep < size - 1) {
        size_t step = IsLeadByte(static_cast<unsigned char>(line[keep])) ? 2 : 1;
        if (keep + step > size - 1) break;
        keep += step;
    }
    std::memcpy(buffer, line.data(), keep);
    return true;
}

namespace {
Console* standardConsole = nullptr;
}

Console& StandardConsole() {
    if (standardConsole == nullptr) standardConsole = new Console(1, 0, Console::DetectOptions(1));
    return *standardConsole;
}

Console* ReplaceStandardConsole(Console* replacement) {
    Console* previous = &StandardConsole();
    standardConsole = replacement;
    return previous;
}
