// A real bell_client on the laid-out table of a real bell_server whose
// table-wide relay budget drops some of the player's own chat lines: every
// line the player typed still shows once, as typed, however many of them the
// server dropped on the way back.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/tmux_terminal.h"
#include "tests/reliability/real_server_test.h"

namespace {

constexpr int PATIENCE = 20000;  // milliseconds; only against hangs
const int OTHER_PLAYERS = 7;
// Typed one after another at a terminal's pace: the sender's own allowance
// refills with the typing, the table's share of each sender does not.
const int LINES = 50;
// Room for every typed line and the notices among the messages.
const int TERMINAL_ROWS = 100;

std::string TypedLine(int number) { return "말 " + std::string(number < 10 ? "0" : "") + std::to_string(number); }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A hundred records a second for each connection, a burst of 20: among the
// eight registered players, the table relays 12.5 lines a second of each,
// also a burst of 20, and drops the rest.
TEST_F(RealServerTest, OwnLinesTheRelayBudgetDroppedShowNoLaterLineTwice) {
    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(StartServer({"--chat-rate", "100"}));
    int descriptors = server.CountDescriptors();
    int threads = server.CountThreads();
    // Every connection is made before the deal shuts the door.
    TmuxTerminal terminal("bell-echo-test", 80, ProgramPath("bell_client") + "; sleep 60", TERMINAL_ROWS);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitFor(ToUtf8("이름을 입력하여 주세요 :"), PATIENCE));
    std::vector<std::unique_ptr<RawClient>> others;
    for (int other = 0; other < OTHER_PLAYERS; ++other) {
        others.push_back(std::make_unique<RawClient>());
        std::string source = "127.0.0." + std::to_string(other + 2);
        ASSERT_TRUE(others.back()->Connect(SERVER_PORT, PATIENCE, source.c_str()));
    }
    ASSERT_TRUE(server.WaitForCounts(descriptors + OTHER_PLAYERS + 1, threads + OTHER_PLAYERS + 1, PATIENCE));
    // Four of the others take the seats; the player waits among the rest.
    size_t joins = server.Count(JOIN_LINE);
    for (int other = 0; other < OTHER_PLAYERS; ++other) {
        std::string name = "손님" + std::to_string(other);
        ASSERT_TRUE(others[other]->Send(RawClient::Join(name.c_str())));
    }
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, joins + OTHER_PLAYERS, PATIENCE)) << ToUtf8(server.Console());
    ASSERT_TRUE(terminal.Type(ToUtf8("철수")));
    ASSERT_TRUE(server.WaitForCount(JOIN_LINE, joins + OTHER_PLAYERS + 1, PATIENCE)) << ToUtf8(server.Console());

    for (int line = 1; line <= LINES; ++line) ASSERT_TRUE(terminal.Type(ToUtf8(TypedLine(line))));
    // The server answers a flip out of turn to the sender alone, behind the
    // copies of every line it relayed before; the sender's own allowance may
    // drop a flip too.
    bool answered = false;
    for (int flip = 0; flip < 10 && !answered; ++flip) {
        ASSERT_TRUE(terminal.Type("/t"));
        answered = terminal.WaitFor(ToUtf8("아닙니다"), 2000);
    }
    ASSERT_TRUE(answered) << "no flip was answered";

    size_t relayed = server.Count("철수 - 말 ");
    std::cout << "the table relayed " << relayed << " of the " << LINES << " lines typed" << std::endl;
    RecordProperty("relayed_of_typed", std::to_string(relayed) + "/" + std::to_string(LINES));
    ASSERT_LT(relayed, static_cast<size_t>(LINES)) << "nothing was dropped: the test shows nothing";
    std::string screen = terminal.Visible();
    for (int line = 1; line <= LINES; ++line)
        EXPECT_EQ(Occurrences(screen, ToUtf8(TypedLine(line))), 1u) << TypedLine(line) << "\n" << screen;
    EXPECT_TRUE(server.Running());
}

}  // namespace
