// The real bell_client inside a real terminal (tmux), read back from the
// screen: the cards line up, the colours and the Korean text show.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/e2e/scripted_server.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/tmux_terminal.h"

namespace {

constexpr int PATIENCE = 10000;  // milliseconds; only against hangs

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The character that starts at each screen column of a line, as a UTF-8
// terminal lays it out.
std::vector<std::string> CharacterAtColumn(const std::string& line) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    locale_t previous = uselocale(utf8);
    std::vector<std::string> columns;
    std::mbstate_t shift{};
    for (size_t i = 0; i < line.size();) {
        wchar_t character;
        size_t used = std::mbrtowc(&character, line.data() + i, line.size() - i, &shift);
        if (used == 0 || used > line.size() - i) break;
        int width = wcwidth(character);
        columns.push_back(line.substr(i, used));
        for (int extra = 1; extra < width; ++extra) columns.push_back("");
        i += used;
    }
    uselocale(previous);
    freelocale(utf8);
    return columns;
}

// Foreground colours (SGR 30-37 and 90-97) in the order a line sets them.
std::vector<int> Colours(const std::string& line) {
    std::vector<int> colours;
    for (size_t at = line.find("\033["); at != std::string::npos; at = line.find("\033[", at + 1)) {
        size_t end = line.find('m', at);
        std::string parameters = line.substr(at + 2, end - at - 2);
        for (size_t start = 0; start <= parameters.size();) {
            size_t stop = parameters.find(';', start);
            if (stop == std::string::npos) stop = parameters.size();
            int value = std::atoi(parameters.substr(start, stop - start).c_str());
            if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) colours.push_back(value);
            start = stop + 1;
        }
    }
    return colours;
}

GameMessage Table() {
    GameMessage state = MakeMessage(MSG_STATE);
    const char* names[4] = {"철수", "영희", "민수", "지영"};
    const int fruits[4] = {3, 1, 2, 4};
    const int counts[4] = {5, 2, 4, 3};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(state.players[i].name, names[i]);
        state.players[i].wins = i;
        state.players[i].losses = i + 1;
        state.players[i].handCount = 14 - i;
        state.players[i].topFruit = fruits[i];
        state.players[i].topCount = counts[i];
    }
    return state;
}

class Terminal : public ::testing::TestWithParam<int> {};

TEST_P(Terminal, FourCardsLineUpInColourAndKoreanReads) {
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
    if (!TmuxTerminal::Available()) {
        if (std::getenv("CI") != nullptr) FAIL() << "tmux is missing; CI installs it";
        GTEST_SKIP() << "tmux is not installed";
    }
    ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    TmuxTerminal terminal("bell-client-test", GetParam(), ProgramPath("bell_client") + "; sleep 60");
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(server.Accept(PATIENCE));
    ASSERT_TRUE(terminal.WaitFor(ToUtf8("이름을 입력하여 주세요 :"), PATIENCE));

    ASSERT_TRUE(terminal.Type(ToUtf8("철수")));
    GameMessage join;
    ASSERT_TRUE(server.Receive(join, PATIENCE));
    EXPECT_EQ(join.type, MSG_JOIN);
    EXPECT_STREQ(join.name, "철수") << "typed UTF-8 arrives as CP949";

    GameMessage entered = MakeMessage(MSG_ENTERED);
    std::strcpy(entered.name, "철수");
    entered.playerCount = 4;
    ASSERT_TRUE(server.Send(entered));
    ASSERT_TRUE(server.Send(Table()));
    ASSERT_TRUE(terminal.WaitFor(ToUtf8("[지영 : 3승4패] 11장"), PATIENCE));

    std::string screen = terminal.Capture(true);
    std::string plain = StripEscapes(screen);
    for (const char* text : {"알림 : 토파룬 서버에 접속하였습니다.", "알림 : 철수님이 입장하였습니다",
                             "알림 : 현재 총원은 4 명 입니다.", "[철수 : 0승1패] 14장", "[영희 : 1승2패] 13장"}) {
        EXPECT_NE(plain.find(ToUtf8(text)), std::string::npos) << ToUtf8(text);
    }

    std::vector<std::string> plainLines = Lines(plain);
    std::vector<std::string> colourLines = Lines(screen);
    ASSERT_EQ(plainLines.size(), colourLines.size());
    size_t top = 0;
    while (top < plainLines.size() && plainLines[top].rfind(ToUtf8("┌"), 0) != 0) ++top;
    ASSERT_LE(top + 16, plainLines.size()) << plain;
    EXPECT_EQ(plainLines[top - 1], std::string(79, '='));
    EXPECT_EQ(plainLines[top + 15], std::string(79, '='));
    for (size_t row = 0; row < 15; ++row) {
        std::vector<std::string> columns = CharacterAtColumn(plainLines[top + row]);
        std::string left = ToUtf8(row == 0 ? "┌" : row == 14 ? "└" : "│");
        std::string right = ToUtf8(row == 0 ? "┐" : row == 14 ? "┘" : "│");
        ASSERT_GE(columns.size(), 79u) << plainLines[top + row];
        for (size_t card = 0; card < 4; ++card) {
            EXPECT_EQ(columns[card * 20], left) << "row " << row << " card " << card << ": " << plainLines[top + row];
            EXPECT_EQ(columns[card * 20 + 18], right) << "row " << row << " card " << card << ": " << plainLines[top + row];
        }
        for (size_t column = 80; column < columns.size(); ++column) EXPECT_EQ(columns[column], " ") << "row " << row;
    }
    // Row 1 holds the stems (dark green) of the first card; row 2 every card's fruit colour.
    EXPECT_EQ(Colours(colourLines[top + 1]).front(), 32) << colourLines[top + 1];
    std::vector<int> fruitColours = Colours(colourLines[top + 2]);
    std::vector<int> shown;
    for (int colour : fruitColours) {
        if (shown.empty() || shown.back() != colour) shown.push_back(colour);
    }
    EXPECT_EQ(shown, (std::vector<int>{95, 93, 91, 92})) << colourLines[top + 2];
}

INSTANTIATE_TEST_SUITE_P(Widths, Terminal, ::testing::Values(80, 120));

}  // namespace
