// The Windows programs run under wine, for tests driven from Linux. The test
// program enters one private network at its start; each test that runs
// Windows programs has a wineserver of its own, started inside that network
// (wine makes every socket in its wineserver, so one started elsewhere would
// put the programs' port 4040 elsewhere too) and ended with the test, which
// ends every Windows program and socket with it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Ends every Windows program of the test at once, sockets and all.
    static void EndWindowsPrograms();
};

// `name` (bell_server, ...) of the Windows build, as a command line for wine.
std::vector<std::string> WindowsProgram(const std::string& name, const std::vector<std::string>& arguments = {});
// The same as one shell command, for a terminal to run.
std::string WindowsCommand(const std::string& name);
// The same started by cmd.exe, which shares its console with the program.
std::string WindowsCommandFromCmd(const std::string& name);
