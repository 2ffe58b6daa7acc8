// Keyboard lines from an input descriptor, as the bytes the terminal sent.
#pragma once

#include <cstddef>
#include <string>

class LineReader {
public:
    explicit LineReader(int fd) : fd(fd) {}

    // The next line without its line feed, keeping at most `limit` bytes of
    // it (the rest of the line is read and dropped). False when the input has
    // ended before any byte of a line.
    bool TakeLine(std::string& raw, size_t limit);

private:
    bool ReadMore();

    int fd;
    std::string input;  // read, not yet handed out
    bool ended = false;
};
