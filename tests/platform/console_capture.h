// A console whose output goes to a pipe or to a real pseudo-terminal, with
// everything that arrives on the other side collected for the test.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/console/console.h"

enum class CaptureTarget { PIPE, TERMINAL };

class ConsoleCapture {
public:
    ConsoleCapture(CaptureTarget target, const std::string& charset);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    Console& Output() { return *console; }
    // Ends the console, which flushes it, and returns every byte received.
    std::string Finish();

private:
    int readSide = -1;
    int writeSide = -1;
    std::unique_ptr<Console> console;
    std::thread reader;
    std::string received;
};

// The character type of u8"" literals, char8_t or char by language version.
using Utf8Char = std::remove_cv_t<std::remove_reference_t<decltype(u8""[0])>>;
// The bytes of a UTF-8 literal, for comparison with what a UTF-8 terminal gets.
std::string Utf8(const Utf8Char* text);
// `text` written `count` times.
std::string Repeat(const std::string& text, int count);
