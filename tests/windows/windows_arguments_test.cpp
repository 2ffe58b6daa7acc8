// Arguments of the Windows programs come from the wide command line: a
// Korean name reaches the server as CP949 on any Windows, whatever its code
// page, and a character CP949 cannot hold arrives as one "?".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/scripted_server.h"
#include "tests/windows/wine_session.h"

namespace {

constexpr int PATIENCE = 30000;  // milliseconds; only against hangs

struct NameCase {
    const char* typed;   // UTF-8, as the shell passes it to wine
    const char* joined;  // CP949, as the server receives it
    bool oneWord;        // --name=NAME rather than --name NAME
};

const NameCase NAME_CASES[] = {
    {"\xEA\xB0\x80\xEC\x98\xA8", "가온", false},
    {"\xEA\xB0\x80\xF0\x9F\x98\x80\xEC\x98\xA8", "가?온", false},
    {"Bot-7", "Bot-7", false},
    {"\xEA\xB0\x80\xEC\x98\xA8", "가온", true},
};

class WindowsArguments : public WineTest {};

TEST_F(WindowsArguments, ABotsNameReachesTheServerAsCp949) {
    for (const NameCase& test : NAME_CASES) {
        SCOPED_TRACE(test.typed);
        ScriptedServer server;
        ASSERT_TRUE(server.Listen());
        ChildProcess bot;
        // A locale whose code page holds no Hangul: only the wide command line does.
        std::vector<std::string> arguments = {"--name", test.typed};
        if (test.oneWord) arguments = {std::string("--name=") + test.typed};
        ASSERT_TRUE(bot.Start(WindowsProgram("bell_bot", arguments), {"LC_ALL=C.UTF-8"}));
        ASSERT_TRUE(server.Accept(PATIENCE)) << bot.Output();
        GameMessage join;
        ASSERT_TRUE(server.Receive(join, PATIENCE));
        EXPECT_EQ(join.type, MSG_JOIN);
        EXPECT_EQ(std::string(join.name), test.joined);
        EndWindowsPrograms();
        ASSERT_EQ(std::system("wineserver -p"), 0);
    }
}

}  // namespace
