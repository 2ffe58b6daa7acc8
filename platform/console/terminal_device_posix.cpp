/*
 * Drives a POSIX terminal through termios, ioctl and poll, and restores its settings even when a
 * signal ends the program. TakeKeys copies the found settings into one process-wide record,
 * switches to unbuffered input and hooks the ending signals; GiveBackKeys or the signal handler
 * puts them back from that record. Since the record is shared, one device at a time may hold the
 * keys. Wait polls the keyboard together with a pipe that the window-change handler writes to, so
 * a resize wakes it like a key.
 */
#include "platform/console/terminal_device.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console/console_sink.h"

const int STANDARD_INPUT = STDIN_FILENO;
const int STANDARD_OUTPUT = STDOUT_FILENO;

namespace {

// Everything written to a file descriptor, waiting while it is full.
class FdConsoleSink : public ConsoleSink {
public:
    explicit FdConsoleSink(int fd) : fd(fd) {}

    void Write(const std::string& bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return;  // a closed pipe or a full disk costs the output, never the program
            done += static_cast<size_t>(written);
        }
    }

private:
    int fd;
};

constexpr size_t KEY_CHUNK_BYTES = 256;
constexpr size_t RESTORE_BYTES = 64;
const int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler needs to give the terminal back: plain data only.
struct SavedTerminal {
    int inputFd = -1;
    int outputFd = -1;
    termios settings{};
    char restore[RESTORE_BYTES] = {};
    size_t restoreLength = 0;
};

SavedTerminal saved;
volatile sig_atomic_t savedValid = 0;
int windowPipe[2] = {-1, -1};

void GiveBackSaved() {
    if (!savedValid) return;
    ssize_t ignored = write(saved.outputFd, saved.restore, saved.restoreLength);
    (void)ignored;
    tcsetattr(saved.inputFd, TCSANOW, &saved.settings);
}

// The signal is blocked while its handler runs, so the raised one takes effect on return, with the
// default action: the parent sees a death by that signal.
void OnEndingSignal(int signal) {
    GiveBackSaved();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void OnWindowChange(int) {
    // The interrupted code may be about to look at errno, which write can change.
    int keptErrno = errno;
    char byte = 1;
    ssize_t ignored = write(windowPipe[1], &byte, 1);  // a full pipe already says it
    (void)ignored;
    errno = keptErrno;
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    if (action.sa_handler == SIG_IGN) return;  // whoever started us wants it ignored
    action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume by themselves; poll does not, so Wait still has to
    // expect EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

bool OpenWindowPipe() {
    if (windowPipe[0] >= 0) return true;
    // Non-blocking at both ends: the handler can't hang on a full pipe, and draining stops once it
    // is empty.
    if (pipe2(windowPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    Install(SIGWINCH, OnWindowChange);
    return true;
}

void DrainWindowPipe() {
    char bytes[64];
    while (read(windowPipe[0], bytes, sizeof(bytes)) > 0) {
    }
}

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool ConsoleClosesWithThisProgram() { return false; }

std::unique_ptr<ConsoleSink> OpenConsoleSink(int fd) { return std::make_unique<FdConsoleSink>(fd); }

long long ReadTerminal(int fd, char* buffer, size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

TerminalDevice::~TerminalDevice() { GiveBackKeys(); }

bool TerminalDevice::Usable() const {
    return IsTerminal(inputFd) && IsTerminal(outputFd) && tcgetpgrp(outputFd) == getpgrp();
}

bool TerminalDevice::Size(TerminalSize& size) const {
    winsize window{};
    // Zero rows or columns mean the terminal doesn't know its size; `size` is then left untouched.
    if (ioctl(outputFd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) return false;
    size.rows = window.ws_row;
    size.columns = window.ws_col;
    return true;
}

void TerminalDevice::TakeKeys(const std::string& restore) {
    // A second call while keys are taken replaces just the restore bytes; reading the settings
    // again would save the changed ones as the originals.
    if (!takingKeys) {
        termios settings{};
        if (tcgetattr(inputFd, &settings) != 0) return;
        saved.inputFd = inputFd;
        saved.outputFd = outputFd;
        saved.settings = settings;
        // ISIG stays set, which is why Ctrl-C still raises SIGINT.
        settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
        // Enter now arrives as a carriage return, and Ctrl-S and Ctrl-Q as plain bytes.
        settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        settings.c_cc[VSUSP] = _POSIX_VDISABLE;  // a stopped program would leave the screen laid out
        if (tcsetattr(inputFd, TCSANOW, &settings) != 0) return;
        for (int signal : ENDING_SIGNALS) Install(signal, OnEndingSignal);
        takingKeys = true;
    }
    // Cut to the fixed array: of 100 bytes, the first 64 are kept.
    saved.restoreLength = std::min(restore.size(), RESTORE_BYTES);
    std::memcpy(saved.restore, restore.data(), saved.restoreLength);
    savedValid = 1;
}

void TerminalDevice::GiveBackKeys() {
    if (!takingKeys) return;
    // Cleared first, so a signal from here on doesn't write the restore bytes again.
    savedValid = 0;
    tcsetattr(inputFd, TCSANOW, &saved.settings);
    for (int signal : ENDING_SIGNALS) Install(signal, SIG_DFL);
    takingKeys = false;
}

TerminalDevice::Wake TerminalDevice::Wait(int milliseconds, std::string& keys) {
    if (!watchingWindow) watchingWindow = OpenWindowPipe();
    pollfd watched[2] = {{inputFd, POLLIN, 0}, {windowPipe[0], POLLIN, 0}};
    int ready = poll(watched, watchingWindow ? 2 : 1, milliseconds);
    // A resize during poll may end it with EINTR; its byte stays in the pipe, and the next call
    // reports WINDOW.
    if (ready < 0) return errno == EINTR ? Wake::QUIET : Wake::ENDED;
    if (ready == 0) return Wake::QUIET;
    // The window goes before keys: bytes typed meanwhile stay unread for the next call. Draining
    // folds several resizes into one.
    if (watchingWindow && (watched[1].revents & POLLIN)) {
        DrainWindowPipe();
        return Wake::WINDOW;
    }
    char chunk[KEY_CHUNK_BYTES];
    ssize_t got = read(inputFd, chunk, sizeof(chunk));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Wake::QUIET;
    if (got <= 0) return Wake::ENDED;
    keys.append(chunk, static_cast<size_t>(got));
    return Wake::KEYS;
}
