/*
 * Runs child programs with fork and exec, and turns signals into a flag that the waiting loops
 * look at. Start holds its caller until the child's exec has gone through or failed; Wait then
 * polls until it has reaped the child, and Stop builds on Wait to end it with SIGTERM and, failing
 * that, SIGKILL. Nothing here clears the flag, so after one interruption every later pause returns
 * at once.
 */
#include "platform/process/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t interrupted = 0;
constexpr int POLL_MILLISECONDS = 20;
constexpr int GRACE_MILLISECONDS = 5000;

void NoteInterruption(int) { interrupted = 1; }

void Nap(int milliseconds) {
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const std::string& program, char* const* argv, ChildConsole console, pid_t parent,
                                int reportFd) {
    // Dies with the parent, also when the parent is killed outright.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl took effect sends no signal. The child has a new parent by
    // then, so the changed getppid gives it away.
    if (getppid() != parent) _exit(127);
    // The mask of blocked signals survives exec; emptied, it lets the SIGTERM from Stop reach the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (console == ChildConsole::DETACHED) {
        // A group of its own: the terminal's Ctrl-C and hang-up go to the
        // foreground group, not to it.
        setpgid(0, 0);
        int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        if (null > 2) close(null);
    }
    execv(program.c_str(), argv);
    // execv returns only on failure, and errno is saved before write can change it.
    int error = errno;
    (void)!write(reportFd, &error, sizeof(error));
    _exit(127);
}

bool IsRunnable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

std::string OwnFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return "";
    std::string own(path, static_cast<size_t>(length));
    return own.substr(0, own.rfind('/'));
}

}  // namespace

struct Process::Handle {
    pid_t pid;
};

Process::Process(std::unique_ptr<Handle> handle) : handle(std::move(handle)) {}

Process::~Process() { Stop(); }

std::unique_ptr<Process> Process::Start(const std::string& program, const std::vector<std::string>& arguments,
                                        ChildConsole console) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into `words`, so they are taken only once it has stopped growing.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The child reports a failed exec through a pipe that a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return nullptr;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) BecomeProgram(program, argv.data(), console, parent, report[1]);
    // While the parent held its own copy of the write end, the read below would never see the pipe
    // end after a successful exec.
    close(report[1]);
    int error = 0;
    ssize_t reported = pid > 0 ? read(report[0], &error, sizeof(error)) : 0;
    close(report[0]);
    if (pid < 0) return nullptr;
    if (reported > 0) {
        // Reaps the failed child, which would otherwise stay behind as a zombie.
        waitpid(pid, nullptr, 0);
        return nullptr;
    }
    return std::unique_ptr<Process>(new Process(std::make_unique<Handle>(Handle{pid})));
}

bool Process::Wait(int milliseconds) {
    for (int waited = 0; !ended; waited += POLL_MILLISECONDS) {
        int status = 0;
        if (waitpid(handle->pid, &status, WNOHANG) == handle->pid) {
            ended = true;
            exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            break;
        }
        // Only an unlimited wait heeds an interruption, so the grace in Stop goes on after Ctrl-C.
        // Wait(50) checks at 0, 20, 40 and 60 counted milliseconds and then gives up; Wait(0)
        // checks once without a nap.
        if ((milliseconds >= 0 && waited >= milliseconds) || (milliseconds < 0 && interrupted)) return false;
        Nap(POLL_MILLISECONDS);
    }
    return true;
}

void Process::Stop() {
    // Once the child is reaped its pid may belong to another process, so no signal may go out any
    // more.
    if (ended) return;
    kill(handle->pid, SIGTERM);
    if (Wait(GRACE_MILLISECONDS)) return;
    kill(handle->pid, SIGKILL);
    Wait(GRACE_MILLISECONDS);
}

std::string FindProgram(const std::string& name) {
    std::string beside = OwnFolder() + "/" + name;
    if (IsRunnable(beside)) return beside;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // With `<=` an empty last entry still counts as the current folder: "/usr/bin:" has 9
    // characters, and the round with start 9 tries "./" and the name.
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsRunnable(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

void CatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = NoteInterruption;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool Interrupted() { return interrupted != 0; }

void PauseUnlessInterrupted(int milliseconds) {
    for (int waited = 0; waited < milliseconds && !interrupted; waited += POLL_MILLISECONDS) Nap(POLL_MILLISECONDS);
}

void EndProgramNow(int exitCode) { std::_Exit(exitCode); }
