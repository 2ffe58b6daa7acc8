#include "platform/console/fd_console_sink.h"

#include <cerrno>
#include <unistd.h>

void FdConsoleSink::Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe or a full disk costs the output, never the program
        done += static_cast<size_t>(written);
    }
}
