#include "tests/windows/wine_session.h"

#include <fcntl.h>
#include <sys/file.h>

#include <csignal>
#include <cstdlib>

#include "tests/e2e/e2e_support.h"

namespace {

// Debian's wine; the programs are started without a search of PATH.
const char* const WINE = "/usr/bin/wine";

// The folder of make windows; tests/windows/run.sh names it.
std::string WindowsBuildDir() {
    const char* named = std::getenv("BELL_WINDOWS_BUILD_DIR");
    return named != nullptr ? named : BELL_WINDOWS_BUILD_DIR;
}

class TestNetwork : public testing::Environment {
public:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(EnterTestNetwork(why)) << why;
        // A program that has ended fails the test's next write, not the test.
        signal(SIGPIPE, SIG_IGN);
        setenv("WINEPREFIX", (WindowsBuildDir() + "/wine-prefix").c_str(), 0);
        setenv("WINEDEBUG", "-all", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ASSERT_TRUE(TakeThePrefix()) << "the lock of " << getenv("WINEPREFIX") << " cannot be taken";
    }

private:
    // Every test ends all Windows programs of its prefix (wineserver -k), so
    // a second run on the same build folder, or its unit tests under ctest,
    // would kill this run's programs midway: they wait for each other on the
    // prefix's lock, which tests/windows/run.sh takes too. Held until the
    // test program ends.
    static bool TakeThePrefix() {
        int lock = open((std::string(getenv("WINEPREFIX")) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        return lock >= 0 && flock(lock, LOCK_EX) == 0;
    }
};

testing::Environment* const TEST_NETWORK = testing::AddGlobalTestEnvironment(new TestNetwork);

}  // namespace

// A wineserver left from an earlier run may sit in another network; this
// test's own is kept for the whole test and warmed once with its output away
// from the tests' pipes, which wine's background processes would otherwise hold.
void WineTest::SetUp() {
    EndWindowsPrograms();
    ASSERT_EQ(std::system("wineserver -p"), 0);
    ASSERT_EQ(std::system("wine cmd /c exit </dev/null >/dev/null 2>&1"), 0);
}

void WineTest::TearDown() { EndWindowsPrograms(); }

void WineTest::EndWindowsPrograms() { std::system("wineserver -k 2>/dev/null; wineserver -w"); }

std::vector<std::string> WindowsProgram(const std::string& name, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {WINE, WindowsBuildDir() + "/" + name + ".exe"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::string WindowsCommand(const std::string& name) {
    return std::string(WINE) + " " + WindowsBuildDir() + "/" + name + ".exe";
}

std::string WindowsCommandFromCmd(const std::string& name) {
    return std::string(WINE) + " cmd /c \"$(winepath -w " + WindowsBuildDir() + "/" + name + ".exe)\"";
}
