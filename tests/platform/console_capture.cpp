#include "tests/platform/console_capture.h"

#include <cerrno>
#include <pty.h>
#include <unistd.h>

ConsoleCapture::ConsoleCapture(CaptureTarget target, const std::string& charset) {
    int sides[2] = {-1, -1};
    bool opened = target == CaptureTarget::PIPE ? pipe(sides) == 0
                                                : openpty(&sides[0], &sides[1], nullptr, nullptr, nullptr) == 0;
    if (!opened) return;
    readSide = sides[0];
    writeSide = sides[1];
    console = std::make_unique<Console>(writeSide, -1, ConsoleOptions{target == CaptureTarget::TERMINAL, charset});
    // The reader runs beside the writer, so that a full pipe or terminal
    // buffer never stalls the test.
    reader = std::thread([this] {
        char chunk[4096];
        while (true) {
            ssize_t got = read(readSide, chunk, sizeof(chunk));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return;  // end of pipe; EIO once the terminal's last slave is closed
            received.append(chunk, static_cast<size_t>(got));
        }
    });
}

ConsoleCapture::~ConsoleCapture() { Finish(); }

std::string ConsoleCapture::Finish() {
    console.reset();
    if (writeSide >= 0) close(writeSide);
    writeSide = -1;
    if (reader.joinable()) reader.join();
    if (readSide >= 0) close(readSide);
    readSide = -1;
    return received;
}

std::string Utf8(const Utf8Char* text) { return std::string(reinterpret_cast<const char*>(text)); }

std::string Repeat(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}
