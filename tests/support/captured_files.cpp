#include "tests/support/captured_files.h"

#include <sys/mman.h>
#include <unistd.h>

// A memory file rather than a pipe: a full pipe would block the code under
// test, and a forked death-test child writes to the same file.
int OpenMemoryFile() { return memfd_create("captured-console", 0); }

std::string ReadFileFrom(int fd, long offset) {
    std::string text;
    char chunk[4096];
    ssize_t got;
    while ((got = pread(fd, chunk, sizeof(chunk), offset)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
        offset += got;
    }
    return text;
}

bool OpenPipe(int ends[2]) { return pipe(ends) == 0; }

bool WriteWhole(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void CloseFile(int fd) { close(fd); }
