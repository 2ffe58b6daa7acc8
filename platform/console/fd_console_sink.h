// A sink that writes everything to a file descriptor, waiting while it is full.
#pragma once

#include "platform/console/console_sink.h"

class FdConsoleSink : public ConsoleSink {
public:
    explicit FdConsoleSink(int fd) : fd(fd) {}
    void Write(const std::string& bytes) override;

private:
    int fd;
};
