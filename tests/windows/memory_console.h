// The programs' standard console pointed at memory for a test of the
// Windows build: what the code under test writes, as the exact CP949 bytes.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

struct ConsoleBytes;

class MemoryConsole {
public:
    MemoryConsole();
    ~MemoryConsole();
    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;

    std::string Text() const;

private:
    std::shared_ptr<ConsoleBytes> written;
    Console* console = nullptr;
    Console* previous = nullptr;
};
