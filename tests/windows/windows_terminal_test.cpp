// bell_client.exe in tmux under wine beside the Linux bell_client, both on a
// window large enough for the table in place: the same screen after the same
// game (the seats told on the entry standing at once, an out seat's top card
// in words, one table redrawn in place, "▶" and "(나)", messages scrolling, a
// half-typed line kept on the bottom row), the same bytes sent, a character
// outside CP949 sent as one "?", a window change laid out again, and the
// messages shown as they arrive while the bell's and the countdown's marks
// stand in the table, the cards whole while every notice draws it again; a
// table and notices that come right after the window shrinks land in the new
// layout on both systems alike, and over a buffer taller than the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/scripted_server.h"
#include "tests/e2e/tmux_terminal.h"
#include "tests/windows/wine_session.h"

namespace {

constexpr int PATIENCE = 30000;  // milliseconds; only against hangs
constexpr int NAME_ROW = 0;
constexpr int TOP_BORDER_ROW = 1;
constexpr int BOTTOM_BORDER_ROW = 15;
constexpr int FIRST_SCORE_ROW = 16;
constexpr int STATUS_ROW = 18;
constexpr int NEWS_ROW = 19;
constexpr int WORDS_ROW = 14;
const char* const LONG_CHAT =
    "가나다라마바사아자차카타파하 abcdefghijklmnopqrstuvwxyz 가나다라마바사아자차카타파하 0123456789 "
    "가나다라마바사아자차카타파하 ABCDEFGHIJKLMNOPQRSTUVWXYZ 가나다라마바사아자차카타파하 끝";

struct WindowSize {
    int columns;
    int rows;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& size) { return out << size.columns << "x" << size.rows; }

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// The four cards' frames whole, top and bottom rule.
void ExpectFourFrames(const std::vector<std::string>& lines) {
    ASSERT_GT(lines.size(), static_cast<size_t>(BOTTOM_BORDER_ROW));
    EXPECT_TRUE(StartsWith(lines[TOP_BORDER_ROW], ToUtf8("┌"))) << lines[TOP_BORDER_ROW];
    EXPECT_EQ(Count(lines[TOP_BORDER_ROW], ToUtf8("┐")), 4u) << lines[TOP_BORDER_ROW];
    EXPECT_EQ(Count(lines[BOTTOM_BORDER_ROW], ToUtf8("┘")), 4u) << lines[BOTTOM_BORDER_ROW];
}

GameMessage Notice(const char* text) {
    GameMessage notice = MakeMessage(MSG_NOTICE);
    std::strcpy(notice.text, text);
    return notice;
}

GameMessage Chat(const char* name, const char* text) {
    GameMessage chat = MakeMessage(MSG_CHAT);
    std::strcpy(chat.name, name);
    std::strcpy(chat.text, text);
    return chat;
}

std::string ScoreOf(const char* name, int wins, int losses, int hand) {
    return ToUtf8(std::string("[") + name + " : " + std::to_string(wins) + "승" + std::to_string(losses) + "패] " +
                  std::to_string(hand) + "장");
}

// One client, Linux or Windows, in tmux at a scripted server, seated as 철수.
class SeatedClient {
public:
    SeatedClient(bool windows, WindowSize size) : windows(windows) {
        listening = server.Listen();
        std::string command = windows ? WindowsCommand("bell_client") : ProgramPath("bell_client");
        terminal = std::make_unique<TmuxTerminal>(windows ? "bell-windows-table" : "bell-linux-table", size.columns,
                                                  command + "; sleep 60", size.rows);
    }

    void Join() {
        ASSERT_TRUE(listening && terminal->Started());
        ASSERT_TRUE(server.Accept(PATIENCE));
        ASSERT_TRUE(terminal->WaitFor(ToUtf8("이름을 입력하여 주세요 :"), PATIENCE));
        ASSERT_TRUE(terminal->Type(ToUtf8("철수")));
        GameMessage join;
        ASSERT_TRUE(server.Receive(join, PATIENCE));
        ASSERT_EQ(join.type, MSG_JOIN);
        GameMessage entered = MakeMessage(MSG_ENTERED);
        std::strcpy(entered.name, "철수");
        entered.playerCount = 4;
        ASSERT_TRUE(server.Send(entered));
    }

    // Seated, then dealt the sample table of `round`, on screen.
    void JoinAndDeal(int round) {
        Join();
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(server.Send(SampleTable(round)));
        ASSERT_TRUE(WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", round, 1, 14)));
    }

    std::vector<std::string> Screen(bool colours = false) { return CaptureLines(terminal->Visible(colours)); }

    // The rows of the Windows console's window as the console itself holds
    // them, which is what a window on Windows shows.
    std::vector<std::string> ConsoleRows() {
        return CaptureLines(RunCommand(WindowsCommand("console_text") + " bell_client.exe 2>/dev/null"));
    }

    // Waits until the rows of the window (with `fromConsole`, the console's
    // own) are as `shows` wants them.
    bool WaitForScreen(const std::function<bool(const std::vector<std::string>&)>& shows, bool fromConsole = false) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PATIENCE);
        while (std::chrono::steady_clock::now() < deadline) {
            if (shows(fromConsole ? ConsoleRows() : Screen())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits until row `row` (negative: from the bottom) shows `utf8`, or is
    // exactly it with `whole`.
    bool WaitForRow(int row, const std::string& utf8, bool whole = false) {
        return WaitForScreen([&](const std::vector<std::string>& lines) {
            int at = row < 0 ? static_cast<int>(lines.size()) + row : row;
            return at >= 0 && at < static_cast<int>(lines.size()) &&
                   (whole ? lines[at] == utf8 : lines[at].find(utf8) != std::string::npos);
        });
    }

    // Waits until some row shows `utf8`.
    bool WaitForShown(const std::string& utf8) {
        return WaitForScreen([&](const std::vector<std::string>& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(utf8) != std::string::npos; });
        });
    }

    // The window changes size: tmux's, and the console's as Windows would
    // report a dragged window (wine's console does not follow its terminal),
    // over a buffer of `bufferRows` rows (0: as tall as the window).
    bool Resize(WindowSize size, int bufferRows = 0) {
        if (!terminal->Resize(size.columns, size.rows)) return false;
        if (!windows) return true;
        ChildProcess resize;
        std::vector<std::string> arguments = {std::to_string(size.columns), std::to_string(size.rows), "bell_client.exe"};
        if (bufferRows > 0) arguments.push_back(std::to_string(bufferRows));
        std::vector<std::string> argv = WindowsProgram("console_resize", arguments);
        return resize.Start(argv) && resize.Wait(PATIENCE) == 0;
    }

    bool windows;
    ScriptedServer server;
    bool listening = false;
    std::unique_ptr<TmuxTerminal> terminal;
};

const char* const OUT_NOTICE = "지영님이 모든 카드를 소모하여 패배하였습니다";

// The seats a hosting server tells on the entry, every name at once; then
// the deal, and a seat out whose top card still stands in words.
void SeatsToldThenASeatOut(SeatedClient& client) {
    ASSERT_TRUE(client.server.Send(SeatsTold({"영희", "민수", "철수"})));
    // The entry alone counted four: three is the told count.
    ASSERT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8("지금 3명")));
    std::string names = client.Screen()[NAME_ROW];
    for (const char* name : {"영희", "민수", "철수(나)"})
        EXPECT_NE(names.find(ToUtf8(name)), std::string::npos) << names;

    ASSERT_TRUE(client.server.SendTogether({SampleTable(0), Notice(OUT_NOTICE)}));
    // The table is drawn again for the notice before the notice joins the messages.
    ASSERT_TRUE(client.WaitForShown(ToUtf8(std::string("알림 : ") + OUT_NOTICE)));
    std::vector<std::string> lines = client.Screen();
    EXPECT_NE(lines[NAME_ROW].find(ToUtf8("지영 탈락")), std::string::npos) << lines[NAME_ROW];
    const std::string& words = lines[WORDS_ROW];
    EXPECT_NE(words.find(ToUtf8("라임 3개")), std::string::npos) << words;
    EXPECT_EQ(words.find(ToUtf8("탈락")), std::string::npos) << words;
}

// A few rounds of a game with the turn announced, then a chat line typed
// half-way while messages and a snapshot arrive, finished and sent.
void PlayAndChat(SeatedClient& client) {
    for (int round = 1; round <= 4; ++round) {
        ASSERT_TRUE(client.server.Send(SampleTable(round)));
        ASSERT_TRUE(client.server.Send(Notice("영희 님의 차례입니다")));
        ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", round, 1, 14))) << "round " << round;
    }
    ASSERT_TRUE(client.WaitForRow(NAME_ROW, ToUtf8("▶ 영희")));
    // Longer than the widest window: it breaks between words among the messages.
    ASSERT_TRUE(client.server.Send(Chat("영희", LONG_CHAT)));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("끝")));

    ASSERT_TRUE(client.terminal->TypeKeys(ToUtf8("반갑습니다 여러")));
    ASSERT_TRUE(client.WaitForRow(-1, ToUtf8("> 반갑습니다 여러"), true));
    ASSERT_TRUE(client.server.SendTogether({Notice("게임을 시작합니다"), SampleTable(5), Chat("영희", "안녕")}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 안녕")));
    EXPECT_EQ(client.Screen().back(), ToUtf8("> 반갑습니다 여러")) << "kept on the bottom row";
    ASSERT_TRUE(client.terminal->Type(ToUtf8("분")));
    GameMessage sent;
    ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
    EXPECT_EQ(sent.type, MSG_CHAT);
    EXPECT_STREQ(sent.text, "반갑습니다 여러분") << "exactly as typed";
    ASSERT_TRUE(client.WaitForRow(-1, ">", true));
}

// The echo among the messages differs: the Linux terminal shows what was
// typed, the Windows console what is sent, since its keys come as CP949.
void SendsOneQuestionMarkForACharacterOutsideCp949(SeatedClient& client) {
    ASSERT_TRUE(client.terminal->Type("a\xF0\x9F\x98\x80" "b"));
    GameMessage sent;
    ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
    EXPECT_STREQ(sent.text, "a?b");
}

class TableInPlace : public WineTest, public testing::WithParamInterface<WindowSize> {};

TEST_P(TableInPlace, TheWindowsClientShowsTheLinuxClientsScreen) {
    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    std::vector<std::string> screens[2];
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "Windows" : "Linux");
        SeatedClient client(windows, GetParam());
        client.Join();
        if (HasFatalFailure()) return;
        SeatsToldThenASeatOut(client);
        if (HasFatalFailure()) return;
        PlayAndChat(client);
        if (HasFatalFailure()) return;
        screens[windows] = client.Screen();
        SendsOneQuestionMarkForACharacterOutsideCp949(client);
        if (windows) {
            EXPECT_NE(client.terminal->Visible(true).find("\033[96m"), std::string::npos) << "the own seat in bright cyan";
        }
    }
    const std::vector<std::string>& shown = screens[true];
    ASSERT_EQ(shown.size(), static_cast<size_t>(GetParam().rows));
    int tables = 0;
    for (const std::string& line : shown) tables += StartsWith(line, ToUtf8("┌"));
    EXPECT_EQ(tables, 1) << "exactly one table, in place";
    ExpectFourFrames(shown);
    EXPECT_NE(shown[NAME_ROW].find(ToUtf8("철수(나)")), std::string::npos) << shown[NAME_ROW];
    EXPECT_NE(shown[STATUS_ROW].find("Ctrl-D"), std::string::npos) << shown[STATUS_ROW];
    EXPECT_EQ(shown, screens[false]);
}

INSTANTIATE_TEST_SUITE_P(Windows, TableInPlace, testing::Values(WindowSize{80, 24}, WindowSize{120, 40}));

// The Windows client seated at a dealt table.
class DealtTable : public WineTest {
protected:
    void Seat(WindowSize size, int round) {
        if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
        client = std::make_unique<SeatedClient>(true, size);
        client->JoinAndDeal(round);
    }
    bool Seated() const { return client && !HasFatalFailure(); }

    std::unique_ptr<SeatedClient> client;
};

// No message waits behind the bell's strokes or the countdown: the chat
// right behind a bell is on screen with no strokes before it, the turn right
// behind a new game while the countdown still counts.
TEST_F(DealtTable, MessagesShowAsTheyArriveWhileTheMarksStand) {
    Seat(WindowSize{80, 24}, 1);
    if (!Seated()) return;
    SeatedClient& client = *this->client;
    GameMessage bell = MakeMessage(MSG_BELL);
    std::strcpy(bell.name, "영희");
    ASSERT_TRUE(client.server.SendTogether({bell, Chat("민수", "빨랐다")}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[민수] 빨랐다")));
    // Under wine on a busy machine the chat can take longer than the bell's
    // mark stands, so what shows the chat was not held is that no strokes
    // came before it among the messages.
    std::vector<std::string> lines = client.Screen();
    for (size_t row = 0; row < lines.size(); ++row)
        EXPECT_EQ(lines[row].find(ToUtf8("땡! 땡!")), std::string::npos) << "row " << row << ": " << lines[row];

    ASSERT_TRUE(client.server.SendTogether({MakeMessage(MSG_NEW_GAME), SampleTable(2), Notice("영희 님의 차례입니다")}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("알림 : 영희 님의 차례입니다")));
    EXPECT_NE(client.Screen()[NEWS_ROW].find(ToUtf8("초 후 게임을 시작합니다")), std::string::npos)
        << client.Screen()[NEWS_ROW];
    EXPECT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8(" 1초 후 게임을 시작합니다"))) << "it counts down";
}

// Every notice draws the table again; the turn moving on changes the name
// row alone, and the cards below it never show torn or blank on the way.
TEST_F(DealtTable, CardsStandWholeWhileNoticesDrawTheTableAgain) {
    Seat(WindowSize{120, 40}, 1);
    if (!Seated()) return;
    SeatedClient& client = *this->client;
    // The cards are drawn from the top: the bottom frame closes the dealt table.
    std::vector<std::string> dealt;
    ASSERT_TRUE(client.WaitForScreen([&](const std::vector<std::string>& lines) {
        dealt = lines;
        return lines.size() > static_cast<size_t>(BOTTOM_BORDER_ROW) &&
               Count(lines[BOTTOM_BORDER_ROW], ToUtf8("┘")) == 4 && lines[WORDS_ROW].find(ToUtf8("자두 5개")) != std::string::npos;
    }));
    const char* const turns[] = {"영희 님의 차례입니다", "민수 님의 차례입니다"};
    for (int notice = 0; notice < 40; ++notice) {
        ASSERT_TRUE(client.server.Send(Notice(turns[notice % 2])));
        for (int read = 0; read < 3; ++read) {
            std::vector<std::string> lines = client.Screen();
            ASSERT_GT(lines.size(), static_cast<size_t>(BOTTOM_BORDER_ROW));
            for (int row = TOP_BORDER_ROW; row <= BOTTOM_BORDER_ROW; ++row)
                ASSERT_EQ(lines[row], dealt[row]) << "notice " << notice << ", row " << row;
        }
    }
    ASSERT_TRUE(client.WaitForRow(NAME_ROW, ToUtf8("▶ 민수")));
}

TEST_F(DealtTable, LaysTheTableOutAgainAfterAWindowChangeAndFallsBackToScrollingWhenTooSmall) {
    Seat(WindowSize{120, 40}, 2);
    if (!Seated()) return;
    SeatedClient& client = *this->client;
    ASSERT_TRUE(client.WaitForRow(-1, ">", true));

    ASSERT_TRUE(client.Resize(WindowSize{80, 24}));
    ASSERT_TRUE(client.WaitForRow(-1, ">", true)) << "the typed line on the new bottom row";
    ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", 2, 1, 14))) << "drawn again";
    std::vector<std::string> lines = client.Screen();
    ASSERT_EQ(lines.size(), 24u);
    ExpectFourFrames(lines);
    EXPECT_NE(lines[STATUS_ROW].find("Ctrl-D"), std::string::npos) << lines[STATUS_ROW];

    // Too few rows: the picture scrolls with everything else, the console echoes the line.
    ASSERT_TRUE(client.Resize(WindowSize{80, 20}));
    ASSERT_TRUE(client.terminal->WaitFor(std::string(79, '='), PATIENCE));
    ASSERT_TRUE(client.terminal->Type("/?"));
    ASSERT_TRUE(client.terminal->WaitFor(ToUtf8("도움말 : /턴 - 카드내기"), PATIENCE));
    lines = client.Screen();
    size_t help = 0;
    while (help < lines.size() && !StartsWith(lines[help], ToUtf8("도움말 : "))) ++help;
    ASSERT_LT(help, lines.size());
    EXPECT_EQ(lines[help - 1], "/?") << "the console's own echo";
    SendsOneQuestionMarkForACharacterOutsideCp949(client);

    ASSERT_TRUE(client.Resize(WindowSize{100, 30}));
    ASSERT_TRUE(client.WaitForRow(STATUS_ROW, "Ctrl-D"));
    ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", 2, 1, 14)));
    ExpectFourFrames(client.Screen());
}

const char* const LAST_OF_THE_BURST = "알림 : 지영 님의 차례입니다";

// A busy table's next snapshot and five notices, 0.3 s after the window
// changed, while the new window is still fresh.
void SendABurstSoonAfter(SeatedClient& client) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(client.server.SendTogether({SampleTable(3), Notice("영희 님의 차례입니다"),
                                            Notice("영희님이 카드를 뒤집었습니다"), Notice("민수 님의 차례입니다"),
                                            Notice("민수님이 카드를 뒤집었습니다"), Notice("지영 님의 차례입니다")}));
}

// The burst in the table laid out at 80 x 24: the table's top row at the top,
// nothing left of the larger layout's messages (the banner), the newest
// notice above the typed line.
void ExpectTheBurstInTheShrunkTable(const std::vector<std::string>& lines) {
    std::string shown;
    for (const std::string& line : lines) shown += line + "\n";
    SCOPED_TRACE(shown);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_NE(lines[NAME_ROW].find(ToUtf8("철수(나)")), std::string::npos) << "the table's top row at the top";
    ExpectFourFrames(lines);
    EXPECT_NE(lines[FIRST_SCORE_ROW].find(ScoreOf("철수", 3, 1, 14)), std::string::npos) << lines[FIRST_SCORE_ROW];
    EXPECT_NE(lines[STATUS_ROW].find("Ctrl-D"), std::string::npos) << lines[STATUS_ROW];
    for (size_t row = 0; row < lines.size(); ++row)
        EXPECT_EQ(lines[row].find(ToUtf8("♡")), std::string::npos) << "a banner line on row " << row;
    EXPECT_EQ(lines[lines.size() - 2], ToUtf8(LAST_OF_THE_BURST));
    EXPECT_EQ(lines.back(), ">");
}

bool ShowsTheLastOfTheBurst(const std::vector<std::string>& lines) {
    return lines.size() >= 2 && lines[lines.size() - 2] == ToUtf8(LAST_OF_THE_BURST);
}

class ShrunkWindow : public WineTest {};

// Seated at 120 x 40, the window shrinks to 80 x 24 and a burst follows; the
// screen is read once the last of it shows, the table having come before it.
TEST_F(ShrunkWindow, ATableAndNoticesRightAfterAShrinkLandInTheNewLayoutOnBothSystems) {
    if (!TmuxTerminal::Available()) GTEST_SKIP() << "tmux is not installed";
    std::vector<std::string> screens[2];
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "Windows" : "Linux");
        SeatedClient client(windows, WindowSize{120, 40});
        client.JoinAndDeal(2);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(client.WaitForRow(-1, ">", true));
        ASSERT_TRUE(client.Resize(WindowSize{80, 24}));
        SendABurstSoonAfter(client);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(client.WaitForShown(ToUtf8(LAST_OF_THE_BURST)));
        screens[windows] = client.Screen();
        ExpectTheBurstInTheShrunkTable(screens[windows]);
    }
    EXPECT_EQ(screens[true], screens[false]);
}

// A window narrower than the table: one line in place of every picture,
// the table in place again once the window is wide enough.
TEST_F(DealtTable, NarrowWindowSaysHowWideTheTableNeedsUntilItIsWideAgain) {
    Seat(WindowSize{80, 24}, 2);
    if (!Seated()) return;
    SeatedClient& client = *this->client;
    ASSERT_TRUE(client.Resize(WindowSize{60, 24}));
    ASSERT_TRUE(client.server.Send(SampleTable(3)));
    const std::string said = ToUtf8("알림 : 창의 너비가 80칸 이상이어야 탁자를 그릴 수 있습니다");
    ASSERT_TRUE(client.terminal->WaitFor(ToUtf8("(지금 60칸)"), PATIENCE));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PATIENCE);
    while (Count(client.terminal->Capture(), said) < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string shown = client.terminal->Capture();
    EXPECT_GE(Count(shown, said), 2u) << "for the new window and for the snapshot";
    // What the window showed before it shrank may stand above; no picture comes after.
    EXPECT_EQ(shown.find(ToUtf8("│"), shown.find(said)), std::string::npos) << shown;

    ASSERT_TRUE(client.Resize(WindowSize{80, 24}));
    ASSERT_TRUE(client.WaitForRow(STATUS_ROW, "Ctrl-D"));
    ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", 3, 1, 14)));
    ExpectFourFrames(client.Screen());
}

// A console whose buffer is taller than its window, as Windows opens one for
// a shortcut or cmd.exe: the window that shrinks moves down the buffer to keep
// the cursor in view, and the table follows it to the window's new top row.
// Wine draws a window below its buffer's top into its terminal wrongly, so
// the console's own rows are read here, not tmux's.
TEST_F(DealtTable, OverATallerBufferTheTableFollowsTheWindowThatShrank) {
    Seat(WindowSize{120, 40}, 2);
    if (!Seated()) return;
    SeatedClient& client = *this->client;
    ASSERT_TRUE(client.WaitForRow(-1, ">", true));
    ASSERT_TRUE(client.Resize(WindowSize{120, 40}, 300));
    ASSERT_TRUE(client.Resize(WindowSize{80, 24}, 300));
    SendABurstSoonAfter(client);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(client.WaitForScreen(ShowsTheLastOfTheBurst, true));
    ExpectTheBurstInTheShrunkTable(client.ConsoleRows());
}

}  // namespace
