#include "tests/support/captured_files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// A temporary file that is gone with its last handle, as near to a file in
// memory as Windows comes. A positioned read moves the file pointer of a
// handle like this one, so the handle may only append: a line written while
// the test reads lands at the end, never over one written a moment before.
int OpenMemoryFile() {
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(sizeof(folder), folder) == 0 || GetTempFileNameA(folder, "cap", 0, path) == 0) return -1;
    HANDLE file =
        CreateFileA(path, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    return _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
}

std::string ReadFileFrom(int fd, long offset) {
    std::string text;
    char chunk[4096];
    for (;;) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        DWORD got = 0;
        // The end of the file can show as a failed call or as zero bytes; both end the loop with
        // what was read so far.
        if (!ReadFile(HandleOf(fd), chunk, sizeof(chunk), &got, &at) || got == 0) return text;
        text.append(chunk, got);
        offset += static_cast<long>(got);
    }
}

bool OpenPipe(int ends[2]) { return _pipe(ends, 1 << 16, _O_BINARY) == 0; }

bool WriteWhole(int fd, const std::string& bytes) {
    return _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
}

void CloseFile(int fd) { _close(fd); }
