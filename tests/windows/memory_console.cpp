/*
 * Swaps the standard console for one that appends its output to a string, and puts the previous
 * one back on destruction. The sink and MemoryConsole share the bytes and their mutex through a
 * shared_ptr, so writing and reading may happen on different threads.
 */
#include "tests/windows/memory_console.h"

#include <mutex>

#include "platform/console_sink.h"
#include "platform/terminal_device.h"

struct ConsoleBytes {
    std::mutex lock;
    std::string bytes;
};

namespace {

class MemorySink : public ConsoleSink {
public:
    explicit MemorySink(std::shared_ptr<ConsoleBytes> written) : written(std::move(written)) {}
    void Write(const std::string& bytes) override {
        std::lock_guard<std::mutex> guard(written->lock);
        written->bytes += bytes;
    }

private:
    std::shared_ptr<ConsoleBytes> written;
};

}  // namespace

MemoryConsole::MemoryConsole() : written(std::make_shared<ConsoleBytes>()) {
    console = new Console(std::make_unique<MemorySink>(written), STANDARD_INPUT,
                          ConsoleOptions{false, Console::DetectOptions(STANDARD_OUTPUT).charset});
    previous = ReplaceStandardConsole(console);
}

MemoryConsole::~MemoryConsole() {
    // Restored before the delete, so the standard console never refers to a destroyed object.
    ReplaceStandardConsole(previous);
    delete console;
}

std::string MemoryConsole::Text() const {
    // Flushed before locking, because the sink's Write takes this same non-recursive mutex.
    console->Flush();
    std::lock_guard<std::mutex> guard(written->lock);
    return written->bytes;
}
