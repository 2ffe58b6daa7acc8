/*
 * Runs child programs through CreateProcessW and ties each to one shared job object before its
 * first instruction runs. Text comes in as CP949 and is widened for the system calls; found paths
 * are turned back. Wait polls the process handle in short slices and records the exit code, and
 * Stop relies on it both for the grace and for the record after a forced end. Console events
 * arrive on a thread of their own and set a flag that the loops read; nothing here clears it.
 */
#include "platform/process/process.h"

#include <windows.h>

#include <cstdlib>

#include "text/cp949.h"

namespace {

constexpr int POLL_MILLISECONDS = 20;
constexpr int GRACE_MILLISECONDS = 5000;
constexpr UINT ENDED_BY_US = 1;

// Written on the console handler's thread and read on others, hence the interlocked access.
volatile LONG interrupted = 0;
HANDLE table = nullptr;  // the job every child is in; kept open until we end

std::wstring Wide(const std::string& cp949) {
    // The conversion call treats a length of 0 as an error, so empty text never reaches it. The
    // first call below only measures, the second fills the string.
    if (cp949.empty()) return L"";
    int length = MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, cp949.data(), static_cast<int>(cp949.size()),
                                     nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(cp949::WINDOWS_CODE_PAGE, 0, cp949.data(), static_cast<int>(cp949.size()), wide.data(),
                        length);
    return wide;
}

std::string Cp949(const std::wstring& wide) {
    if (wide.empty()) return "";
    int length = WideCharToMultiByte(cp949::WINDOWS_CODE_PAGE, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                     0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(cp949::WINDOWS_CODE_PAGE, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
    return text;
}

// One word of a command line as the C runtime splits it again.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
    if (!line.empty()) line += L' ';
    // An empty word takes the quoted path and comes out as "", since otherwise the argument would
    // vanish from the line.
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t character : word) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        line.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += character;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// Created on the first start: closing its last handle, which the system does
// however this process ends, ends every process in it.
HANDLE TableJob() {
    if (table) return table;
    table = CreateJobObjectW(nullptr, nullptr);
    if (!table) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(table, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    return table;
}

HANDLE NullDevice() {
    // The TRUE makes the handle inheritable; without it the child could not use it as its standard
    // input and output.
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

BOOL WINAPI NoteInterruption(DWORD event) {
    InterlockedExchange(&interrupted, 1);
    // The window closes once we return: what we started goes first.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && table) TerminateJobObject(table, ENDED_BY_US);
    // TRUE marks the event as handled, which keeps the default handler from ending this program on
    // Ctrl-C.
    return TRUE;
}

bool IsRunnable(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring OwnFolder() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

}  // namespace

struct Process::Handle {
    HANDLE process;
    // Kept from Start because Stop gives only a SHARED program time to end by itself.
    ChildConsole console;
};

Process::Process(std::unique_ptr<Handle> handle) : handle(std::move(handle)) {}

Process::~Process() {
    // Stop still waits on the handle, so it has to come before the close.
    Stop();
    CloseHandle(handle->process);
}

std::unique_ptr<Process> Process::Start(const std::string& program, const std::vector<std::string>& arguments,
                                        ChildConsole console) {
    std::wstring path = Wide(program);
    std::wstring line;
    AppendQuoted(line, path);
    for (const std::string& argument : arguments) AppendQuoted(line, Wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The child starts suspended so that it can start nothing of its own before it is in the job.
    DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE null = INVALID_HANDLE_VALUE;
    if (console == ChildConsole::DETACHED) {
        // A process group of its own ignores the console's Ctrl-C.
        flags |= CREATE_NEW_PROCESS_GROUP;
        null = NullDevice();
        startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
    } else {
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. TRUE
    // passes on inheritable handles, which the standard handles in `startup` depend on.
    BOOL created = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                  &startup, &started);
    // The child holds its own inherited copy by now.
    if (null != INVALID_HANDLE_VALUE) CloseHandle(null);
    if (!created) return nullptr;
    HANDLE job = TableJob();
    if (!job || !AssignProcessToJobObject(job, started.hProcess)) {
        // The child is still suspended and has run nothing of its program, so ending it here
        // leaves no half-done work.
        TerminateProcess(started.hProcess, ENDED_BY_US);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return nullptr;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    // The process handle now belongs to the Process, whose destructor closes it.
    return std::unique_ptr<Process>(new Process(std::make_unique<Handle>(Handle{started.hProcess, console})));
}

bool Process::Wait(int milliseconds) {
    for (int waited = 0; !ended; waited += POLL_MILLISECONDS) {
        // The wait itself is the pause and ends early when the program does. Wait(50) takes slices
        // at 0, 20, 40 and 60 counted milliseconds, about 80 ms in all, and even Wait(0) spends
        // one slice.
        if (WaitForSingleObject(handle->process, POLL_MILLISECONDS) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(handle->process, &code);
            ended = true;
            // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
            exitCode = static_cast<int>(code);
            break;
        }
        if ((milliseconds >= 0 && waited >= milliseconds) || (milliseconds < 0 && Interrupted())) return false;
    }
    return true;
}

// A console program has no request to end that reaches it alone. The
// player's program had the console's Ctrl-C as well and is given the time to
// give the console back; the table's programs keep nothing that an abrupt
// end would lose.
void Process::Stop() {
    if (ended) return;
    if (handle->console == ChildConsole::SHARED && Wait(GRACE_MILLISECONDS)) return;
    TerminateProcess(handle->process, ENDED_BY_US);
    // TerminateProcess returns before the process is gone; this wait sees the end and records the
    // exit code.
    Wait(GRACE_MILLISECONDS);
}

std::string FindProgram(const std::string& name) {
    std::wstring file = Wide(name) + L".exe";
    std::wstring beside = OwnFolder() + L"\\" + file;
    if (IsRunnable(beside)) return Cp949(beside);
    wchar_t found[MAX_PATH];
    DWORD length = SearchPathW(nullptr, file.c_str(), nullptr, MAX_PATH, found, nullptr);
    // On success the length leaves out the terminator and is below MAX_PATH. For a path that does
    // not fit, it is the size needed, and `found` holds nothing usable.
    if (length == 0 || length >= MAX_PATH) return "";
    return Cp949(std::wstring(found, length));
}

void CatchInterruptions() { SetConsoleCtrlHandler(NoteInterruption, TRUE); }

// Exchanging 0 for 0 changes nothing and serves as an atomic read.
bool Interrupted() { return InterlockedCompareExchange(&interrupted, 0, 0) != 0; }

void PauseUnlessInterrupted(int milliseconds) {
    // An interruption does not wake Sleep, so it is noticed when the current slice of 20 ms ends.
    for (int waited = 0; waited < milliseconds && !Interrupted(); waited += POLL_MILLISECONDS) Sleep(POLL_MILLISECONDS);
}

void EndProgramNow(int exitCode) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    std::_Exit(exitCode);
}
