// The real bell_client inside a real terminal (tmux, or a pseudo-terminal
// the test answers for), read back from the screen: the table stands in
// place with the own seat marked, the typed line survives what arrives, the
// layout follows the window, a window too small keeps the scrolling console,
// and the cards line up whatever width the terminal gives ambiguous characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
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

#include "tests/client/pty_program.h"
#include "tests/e2e/sample_table.h"
#include "tests/e2e/scripted_server.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/tmux_terminal.h"
#include "tests/platform/terminal_screen.h"
#include "tests/support/occurrences.h"

namespace {

constexpr int PATIENCE = 10000;  // milliseconds; only against hangs

// The character that starts at each screen column of a line, as a UTF-8
// terminal lays it out.
std::vector<std::string> CharacterAtColumn(const std::string& line) {
    // mbrtowc and wcwidth follow the thread's locale, so a UTF-8 one is set for this call whatever
    // the process runs in. It is put back before freelocale, since a locale still in use must not
    // be freed.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    locale_t previous = uselocale(utf8);
    std::vector<std::string> columns;
    std::mbstate_t shift{};
    for (size_t i = 0; i < line.size();) {
        wchar_t character;
        size_t used = std::mbrtowc(&character, line.data() + i, line.size() - i, &shift);
        // Stops at a zero byte, and at an invalid or cut-off sequence, for which mbrtowc returns
        // values near the top of size_t. The columns found so far are still returned.
        if (used == 0 || used > line.size() - i) break;
        int width = wcwidth(character);
        columns.push_back(line.substr(i, used));
        // An empty string stands for the second column of a wide character, so the index stays the
        // screen column: "철a" gives 철, an empty string and a, with a at 2.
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
    // For \033[0;92m the parameters are 0;92: the 0 lies outside both ranges and 92 is kept. An
    // empty parameter reads as 0 and is dropped too.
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


GameMessage Notice(const char* text) {
    GameMessage notice = MakeMessage(MSG_NOTICE);
    std::strcpy(notice.text, text);
    return notice;
}

std::string ScoreOf(const char* name, int wins, int losses, int hand) {
    // The literals here are in a two-byte charset while the screen is read as UTF-8, so the whole
    // entry is converted once it is put together.
    return ToUtf8(std::string("[") + name + " : " + std::to_string(wins) + "승" + std::to_string(losses) + "패] " +
                  std::to_string(hand) + "장");
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Every card's side borders at columns 0 and 18 of its 20, on each of the
// 15 rows from `top`.
void ExpectFramesLineUp(const std::vector<std::vector<std::string>>& rows, size_t top) {
    // A failed ASSERT leaves this helper, not the test that called it. A table that was not found
    // comes in with top equal to the number of lines and fails here.
    ASSERT_LE(top + 15, rows.size());
    for (size_t row = 0; row < 15; ++row) {
        const std::vector<std::string>& columns = rows[top + row];
        std::string left = ToUtf8(row == 0 ? "┌" : row == 14 ? "└" : "│");
        std::string right = ToUtf8(row == 0 ? "┐" : row == 14 ? "┘" : "│");
        // The last right border stands at 3 * 20 + 18 = 78, so a row needs at least 79 columns; it
        // may end there when the border is one column wide.
        ASSERT_GE(columns.size(), 79u) << "row " << row;
        for (size_t card = 0; card < 4; ++card) {
            EXPECT_EQ(columns[card * 20], left) << "row " << row << " card " << card;
            EXPECT_EQ(columns[card * 20 + 18], right) << "row " << row << " card " << card;
        }
        for (size_t column = 80; column < columns.size(); ++column) EXPECT_EQ(columns[column], " ") << "row " << row;
    }
}

std::vector<std::vector<std::string>> ColumnsOf(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines) rows.push_back(CharacterAtColumn(line));
    return rows;
}

// Returns the number of lines when nothing matches, so the result has to be checked before it is
// used as an index.
size_t FirstLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    size_t at = 0;
    while (at < lines.size() && !StartsWith(lines[at], start)) ++at;
    return at;
}

struct WindowSize {
    int columns;
    int rows;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& size) {
    return out << size.columns << "x" << size.rows;
}

const char* const NO_TMUX = "tmux is not installed";

// The test's private network, with tmux to run terminals in.
bool TmuxInTestNetwork(std::string& why) {
    if (!EnterTestNetwork(why)) return false;
    if (TmuxTerminal::Available()) return true;
    why = NO_TMUX;
    return false;
}

// bell_client in tmux at a scripted server, seated as 철수.
class TerminalClient {
public:
    bool Start(WindowSize size, std::string& why) {
        if (!TmuxInTestNetwork(why)) return false;
        if (!server.Listen()) return Fail("no listening socket", why);
        terminal = std::make_unique<TmuxTerminal>("bell-client-test", size.columns,
                                                  ProgramPath("bell_client") + "; sleep 60", size.rows);
        if (!terminal->Started() || !server.Accept(PATIENCE)) return Fail("the client did not connect", why);
        if (!terminal->WaitFor(ToUtf8("이름을 입력하여 주세요 :"), PATIENCE)) return Fail("no name prompt", why);
        terminal->Type(ToUtf8("철수"));
        GameMessage join;
        if (!server.Receive(join, PATIENCE) || join.type != MSG_JOIN) return Fail("no join", why);
        GameMessage entered = MakeMessage(MSG_ENTERED);
        std::strcpy(entered.name, "철수");
        entered.playerCount = 4;
        return server.Send(entered) || Fail("no entry", why);
    }

    std::vector<std::string> Screen(bool colours = false) { return CaptureLines(terminal->Visible(colours)); }
    // Waits until the window shows `utf8` on row `row` (negative: from the bottom).
    bool WaitForRow(int row, const std::string& utf8) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PATIENCE);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> lines = Screen();
            // In 24 lines, -1 is row 23 and -2 is row 22. The index is worked out anew on each
            // try, because a resize changes the number of lines.
            int at = row < 0 ? static_cast<int>(lines.size()) + row : row;
            if (at >= 0 && at < static_cast<int>(lines.size()) && lines[at].find(utf8) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool WaitForRowWithout(int row, const std::string& utf8) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PATIENCE);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> lines = Screen();
            if (row < static_cast<int>(lines.size()) && lines[row].find(utf8) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Compares the whole row, unlike WaitForRow: a lone > would also be found in a row with typed
    // text behind it or [PgDn] in front.
    bool WaitForLastRow(const std::string& utf8) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PATIENCE);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::string> lines = Screen();
            if (!lines.empty() && lines.back() == utf8) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    ScriptedServer server;
    std::unique_ptr<TmuxTerminal> terminal;

private:
    // Returning false lets a caller leave with one return, and in Start's last line the reason is
    // filled in only when sending failed.
    static bool Fail(const char* what, std::string& why) {
        why = what;
        return false;
    }
};

// Outside CI a machine without tmux skips the terminal tests.
#define READY_OR_SKIP(ready, why)                                                     \
    do {                                                                              \
        if (!(ready)) {                                                               \
            if ((why) == NO_TMUX && std::getenv("CI") == nullptr) GTEST_SKIP() << why; \
            FAIL() << why;                                                            \
        }                                                                             \
    } while (false)

#define START_OR_SKIP(client, size)                                                   \
    do {                                                                              \
        std::string why;                                                              \
        READY_OR_SKIP((client).Start(size, why), why);                                \
    } while (false)

// The picture fills rows 1 to 15 and the scores rows 16 and 17; WORDS_ROW is the last row inside
// the frames, right above their bottom border. These rows count from the top and hold for both
// window sizes of FixedLayout. Messages and the typed line are addressed from the bottom instead:
// in 24 rows the newest message is on row 22 and the typed line on row 23.
constexpr int NAME_ROW = 0;
constexpr int TOP_BORDER_ROW = 1;
constexpr int FIRST_SCORE_ROW = 16;
constexpr int STATUS_ROW = 18;
constexpr int NEWS_ROW = 19;
constexpr int WORDS_ROW = 14;

class FixedLayout : public ::testing::TestWithParam<WindowSize> {};

TEST_P(FixedLayout, OneTableStaysInPlaceShowingTheLastSnapshotWithTheOwnSeatMarked) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    // The wins of 철수 equal the round, so the wait below ends on this round's table and not on one
    // left from before.
    for (int round = 1; round <= 6; ++round) {
        ASSERT_TRUE(client.server.Send(SampleTable(round)));
        ASSERT_TRUE(client.server.Send(Notice("영희 님의 차례입니다")));
        ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", round, 1, 14))) << "round " << round;
        EXPECT_TRUE(StartsWith(client.Screen()[TOP_BORDER_ROW], ToUtf8("┌"))) << "round " << round;
    }
    // The loop waits for the table, which is sent ahead of the notice, so the mark at 영희 is
    // awaited too before the screen is captured.
    ASSERT_TRUE(client.WaitForRow(NAME_ROW, ToUtf8("▶ 영희")));

    std::vector<std::string> lines = client.Screen();
    ASSERT_EQ(lines.size(), static_cast<size_t>(GetParam().rows));
    int tables = 0;
    for (const std::string& line : lines) tables += StartsWith(line, ToUtf8("┌"));
    EXPECT_EQ(tables, 1) << "exactly one table on the screen";
    EXPECT_NE(lines[NAME_ROW].find(ToUtf8("철수(나)")), std::string::npos) << lines[NAME_ROW];
    ExpectFramesLineUp(ColumnsOf(lines), TOP_BORDER_ROW);
    EXPECT_NE(lines[FIRST_SCORE_ROW + 1].find(ScoreOf("지영", 9, 4, 11)), std::string::npos);
    EXPECT_NE(lines[STATUS_ROW].find("Ctrl-D"), std::string::npos) << lines[STATUS_ROW];
    EXPECT_EQ(lines.back(), ">") << "the typed line, empty";
    EXPECT_NE(lines[lines.size() - 2].find(ToUtf8("알림 : 영희 님의 차례입니다")), std::string::npos)
        << "the last message stands right above the typed line";

    // "/카드" draws the same table where it stands; only the typed line joins the messages.
    ASSERT_TRUE(client.terminal->Type(ToUtf8("/카드")));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("/카드")));
    std::vector<std::string> redrawn = client.Screen();
    for (int row = NAME_ROW; row <= STATUS_ROW; ++row) EXPECT_EQ(redrawn[row], lines[row]) << "row " << row;

    // The own card's frame is bright cyan, the others' the terminal's own.
    std::vector<int> colours = Colours(client.Screen(true)[TOP_BORDER_ROW + 2]);
    ASSERT_GE(colours.size(), 4u);
    EXPECT_EQ(colours[0], 96);
    EXPECT_EQ(colours[2], 96);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 96), 2) << "only the own card";
}

TEST_P(FixedLayout, HalfTypedLineStaysOnTheBottomRowAndGoesOutExactlyAsTyped) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    // TypeKeys sends no Enter, so the line stays unfinished while messages come in; Type further
    // down adds the last syllable and the Enter.
    ASSERT_TRUE(client.terminal->TypeKeys(ToUtf8("반갑습니다 여러")));
    ASSERT_TRUE(client.WaitForRow(-1, ToUtf8("> 반갑습니다 여러")));
    GameMessage chat = MakeMessage(MSG_CHAT);
    std::strcpy(chat.name, "영희");
    std::strcpy(chat.text, "안녕");
    // The chat is the last of the three, so once it shows, the notice and the table have been
    // handled too.
    ASSERT_TRUE(client.server.SendTogether({Notice("게임을 시작합니다"), SampleTable(1), chat}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 안녕")));
    EXPECT_EQ(client.Screen().back(), ToUtf8("> 반갑습니다 여러"));

    ASSERT_TRUE(client.terminal->Type(ToUtf8("분")));
    GameMessage sent;
    ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
    EXPECT_EQ(sent.type, MSG_CHAT);
    EXPECT_STREQ(sent.name, "철수");
    EXPECT_STREQ(sent.text, "반갑습니다 여러분");
    EXPECT_TRUE(client.WaitForLastRow(">")) << "the typed line is empty again";
}

// Space and Enter act at once on an empty typed line, and only there.
TEST_P(FixedLayout, SpaceRingsAndEnterFlipsOnAnEmptyLineAndTypeAnywhereElse) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.server.Send(SampleTable(1)));
    ASSERT_TRUE(client.WaitForRow(STATUS_ROW, "Space"));
    struct {
        const char* keys;  // tmux key names, one after the other
        int type;
        const char* text;
    } const cases[] = {
        {"Space", MSG_BELL, ""},
        {"Enter", MSG_TURN, ""},
        {"a Space b Enter", MSG_CHAT, "a b"},
        {"Space Space", MSG_BELL, ""},  // the second: see below
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.keys);
        ASSERT_TRUE(client.terminal->Press(test.keys));
        GameMessage sent;
        ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
        EXPECT_EQ(sent.type, test.type);
        EXPECT_STREQ(sent.name, "철수");
        EXPECT_STREQ(sent.text, test.text);
    }
    GameMessage second;
    ASSERT_TRUE(client.server.Receive(second, PATIENCE));
    EXPECT_EQ(second.type, MSG_BELL) << "each press of Space is one ring";
    // Nothing else went out: the next record is the chat typed after them.
    ASSERT_TRUE(client.terminal->Type("x"));
    GameMessage chat;
    ASSERT_TRUE(client.server.Receive(chat, PATIENCE));
    EXPECT_EQ(chat.type, MSG_CHAT);
    EXPECT_STREQ(chat.text, "x");
    EXPECT_TRUE(client.WaitForLastRow(">"));
}

// Help on the laid-out table names the keys too, and every spelling, each
// row whole; where the message rows are fewer than its lines it opens at its
// first, and PgDn reads on.
TEST_P(FixedLayout, HelpFitsTheMessageRowsOrPages) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    const std::string help[] = {
        ToUtf8("도움말 : /턴 - 카드내기, /종 - 종치기, /카드 - 카드보기, /? - 도움말"),
        ToUtf8("/턴 = /xjs /t /turn /f /flip,  /종 = /whd /b /bell /r /ring"),
        ToUtf8("/카드 = /zkem /c /card /cards,  /h /help /도움말 = 모두 보기"),
        ToUtf8("점수 승 - 맞게 친 종과 이긴 게임, 패 - 잘못 친 종과 탈락"),
        "PgUp/PgDn",
    };
    const int lines = 5;
    for (const char* spelling : {"/h", "/?"}) {
        SCOPED_TRACE(spelling);
        ASSERT_TRUE(client.terminal->Type(spelling));
        int messageRows = GetParam().rows - 21;
        int shown = std::min(lines, messageRows);
        ASSERT_TRUE(client.WaitForRow(-1 - shown, help[0]));
        std::vector<std::string> screen = client.Screen();
        for (int i = 0; i < shown; ++i)
            EXPECT_NE(screen[screen.size() - 1 - shown + i].find(help[i]), std::string::npos) << i;
        if (shown == lines) {
            EXPECT_EQ(screen.back(), ">");
            continue;
        }
        EXPECT_EQ(screen.back(), "[PgDn] >") << "the rest is a page down";
        ASSERT_TRUE(client.terminal->Press("NPage"));
        EXPECT_TRUE(client.WaitForRow(-2, help[lines - 1]));
        EXPECT_TRUE(client.WaitForLastRow(">"));
    }
}

// The own chat line shows once: as typed, not again when the server relays it.
TEST_P(FixedLayout, OwnChatShowsOnce) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.terminal->Type(ToUtf8("잘 부탁해")));
    GameMessage sent;
    ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
    ASSERT_EQ(sent.type, MSG_CHAT);
    GameMessage other = MakeMessage(MSG_CHAT);
    std::strcpy(other.name, "영희");
    std::strcpy(other.text, "반가워");
    ASSERT_TRUE(client.server.SendTogether({sent, other}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 반가워")));
    std::string screen = client.terminal->Capture();
    EXPECT_EQ(CountOccurrences(screen, ToUtf8("잘 부탁해")), 1u) << screen;
}

struct DroppedChatCase {
    const char* what;
    std::vector<std::string> typed;  // CP949 chat lines, in the order typed
    std::vector<size_t> relayed;     // which of them the server relays back
};

// The server drops own lines that the sender's allowance or the table's
// relay budget does not cover, and relays the others in order: each line
// still shows once, as typed, and a dropped one shifts no later echo.
TEST(OwnChatEchoes, ALineTheServerDroppedShowsNoLaterLineTwice) {
    const DroppedChatCase cases[] = {
        {"the first dropped", {"사과 하나", "배 두 개"}, {1}},
        {"one in the middle dropped", {"감 하나", "귤 두 개", "밤 세 톨"}, {0, 2}},
        {"the same line twice, the first dropped", {"또 말해요", "또 말해요", "이제 그만"}, {1, 2}},
        {"all but the last dropped", {"하나요", "둘이요", "셋이요"}, {2}},
    };
    for (const DroppedChatCase& test : cases) {
        SCOPED_TRACE(test.what);
        TerminalClient client;
        START_OR_SKIP(client, (WindowSize{80, 40}));
        std::vector<GameMessage> sent;
        for (const std::string& line : test.typed) {
            ASSERT_TRUE(client.terminal->Type(ToUtf8(line)));
            sent.emplace_back();
            ASSERT_TRUE(client.server.Receive(sent.back(), PATIENCE));
            ASSERT_EQ(sent.back().type, MSG_CHAT);
        }
        for (size_t index : test.relayed) ASSERT_TRUE(client.server.Send(sent[index]));
        GameMessage after = MakeMessage(MSG_CHAT);
        std::strcpy(after.name, "영희");
        std::strcpy(after.text, "다 읽었어");
        ASSERT_TRUE(client.server.Send(after));
        ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 다 읽었어")));
        std::string screen = client.terminal->Visible();
        for (const std::string& line : test.typed) {
            size_t typed = static_cast<size_t>(std::count(test.typed.begin(), test.typed.end(), line));
            EXPECT_EQ(CountOccurrences(screen, ToUtf8(line)), typed) << ToUtf8(line) << "\n" << screen;
        }
    }
}

// Each top card in words under its picture, the ringer at once on the row
// below the status row, the plain console's notice of the ring in the messages.
TEST_P(FixedLayout, FlipWordsAndTheRingerStandInTheTable) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.server.Send(SampleTable(0)));
    ASSERT_TRUE(client.WaitForRow(WORDS_ROW, ToUtf8("자두 5개")));
    std::string words = client.Screen()[WORDS_ROW];
    for (const char* word : {"바나나 2개", "딸기 4개", "라임 3개"}) EXPECT_NE(words.find(ToUtf8(word)), std::string::npos) << words;

    GameMessage bell = MakeMessage(MSG_BELL);
    std::strcpy(bell.name, "영희");
    ASSERT_TRUE(client.server.Send(bell));
    ASSERT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8("땡! 영희님이 종을 쳤습니다")));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("알림 : 영희님이 종을 쳤습니다")));
    EXPECT_EQ(client.Screen()[client.Screen().size() - 3].find(ToUtf8("땡!")), std::string::npos)
        << "the strokes are the news row's mark, not a line of their own";
    ASSERT_TRUE(client.server.Send(Notice("영희님이 이겼습니다. 3장의 카드를 가져갑니다")));
    EXPECT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8("카드 3장을 가져갑니다")));
}

// The laid-out messages keep no pauses: a chat right behind a bell shows
// while the bell's mark still stands, the turn right behind a new game while
// the countdown still counts in the news row, and each mark goes in its time.
TEST_P(FixedLayout, MessagesShowAsTheyArriveWhileTheMarksStand) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.server.Send(SampleTable(0)));
    ASSERT_TRUE(client.WaitForRow(WORDS_ROW, ToUtf8("자두 5개")));
    GameMessage bell = MakeMessage(MSG_BELL);
    std::strcpy(bell.name, "영희");
    GameMessage chat = MakeMessage(MSG_CHAT);
    std::strcpy(chat.name, "민수");
    std::strcpy(chat.text, "빨랐다");
    ASSERT_TRUE(client.server.SendTogether({bell, chat}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[민수] 빨랐다")));
    EXPECT_NE(client.Screen()[NEWS_ROW].find(ToUtf8("땡! 영희님이 종을 쳤습니다")), std::string::npos)
        << "the chat came before the strokes would have ended";
    ASSERT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8(" 영희님이 종을 쳤습니다")));
    EXPECT_TRUE(client.WaitForRowWithout(NEWS_ROW, ToUtf8("땡!"))) << "the mark goes when the strokes would end";

    GameMessage newGame = MakeMessage(MSG_NEW_GAME);
    ASSERT_TRUE(client.server.SendTogether({newGame, SampleTable(1), Notice("영희 님의 차례입니다")}));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("알림 : 영희 님의 차례입니다")));
    std::vector<std::string> lines = client.Screen();
    EXPECT_NE(lines[NEWS_ROW].find(ToUtf8("초 후 게임을 시작합니다")), std::string::npos) << lines[NEWS_ROW];
    EXPECT_NE(lines[lines.size() - 3].find(ToUtf8("알림 : 새로운 게임을 시작하겠습니다")), std::string::npos);
    for (size_t row = NEWS_ROW + 1; row < lines.size(); ++row)
        EXPECT_EQ(lines[row].find(ToUtf8("초 후")), std::string::npos) << "no countdown lines: " << lines[row];
    EXPECT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8(" 1초 후 게임을 시작합니다"))) << "it counts down";
    EXPECT_TRUE(client.WaitForRowWithout(NEWS_ROW, ToUtf8("초 후"))) << "and is gone when the deal plays";
}

// The seats told on the entry stand at once, each name over its card and
// the count in the news row; once dealt, a seat that is out still shows its
// top card in words, its mark standing by the name.
TEST_P(FixedLayout, SeatsToldOnEntryAndAnOutSeatsCardStandInWords) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.server.Send(SeatsTold({"영희", "민수", "철수"})));
    // The entry alone counted four: three is the told count.
    ASSERT_TRUE(client.WaitForRow(NEWS_ROW, ToUtf8("지금 3명")));
    std::vector<std::string> lines = client.Screen();
    std::vector<std::string> names = CharacterAtColumn(lines[NAME_ROW]);
    ASSERT_GE(names.size(), 62u) << lines[NAME_ROW];
    EXPECT_EQ(names[2], ToUtf8("영")) << lines[NAME_ROW];
    EXPECT_EQ(names[22], ToUtf8("민")) << lines[NAME_ROW];
    EXPECT_EQ(names[42], ToUtf8("철")) << lines[NAME_ROW];
    EXPECT_EQ(names[62], "(") << lines[NAME_ROW];

    ASSERT_TRUE(client.server.SendTogether(
        {SampleTable(0), Notice("지영님이 모든 카드를 소모하여 패배하였습니다")}));
    ASSERT_TRUE(client.WaitForRow(NAME_ROW, ToUtf8("지영 탈락")));
    // The table is drawn row by row: the words row is whole once its last seat is in.
    ASSERT_TRUE(client.WaitForRow(WORDS_ROW, ToUtf8("라임 3개")));
    std::string words = client.Screen()[WORDS_ROW];
    for (const char* word : {"자두 5개", "바나나 2개", "딸기 4개", "라임 3개"})
        EXPECT_NE(words.find(ToUtf8(word)), std::string::npos) << words;
    EXPECT_EQ(words.find(ToUtf8("탈락")), std::string::npos) << words;
}

INSTANTIATE_TEST_SUITE_P(Windows, FixedLayout, ::testing::Values(WindowSize{80, 24}, WindowSize{120, 40}));

struct NoServerCase {
    const char* address;  // "": the default, 127.0.0.1
    std::string errorLine;
};

// No server at the address: the error in words beside its number, the plain
// console's line, then what to do.
TEST(ErrorWords, NoServerIsExplainedOnATerminal) {
    std::string why;
    READY_OR_SKIP(TmuxInTestNetwork(why), why);
    std::vector<NoServerCase> cases = {
        {"", "에러 : " + std::to_string(ECONNREFUSED) + " - 그 주소와 포트에서 받는 서버가 없습니다"}};
    if (UnroutedAddressIsUnreachable())
        cases.push_back({UNROUTED_ADDRESS, "에러 : " + std::to_string(ENETUNREACH) +
                                               " - 그 네트워크로 갈 길이 없습니다. 네트워크 연결을 확인하세요"});
    for (const NoServerCase& test : cases) {
        SCOPED_TRACE(test.address);
        TmuxTerminal terminal("bell-client-test", 80, ProgramPath("bell_client") + " " + test.address + "; sleep 60",
                              24);
        ASSERT_TRUE(terminal.Started());
        ASSERT_TRUE(terminal.WaitFor(ToUtf8("서버를 먼저 켜 주세요"), PATIENCE));
        std::vector<std::string> lines = CaptureLines(terminal.Capture());
        size_t words = FirstLineStartingWith(lines, ToUtf8("알림 : 서버가 응답하지"));
        ASSERT_LT(words, lines.size());
        ASSERT_GE(words, 2u);
        EXPECT_EQ(lines[words - 1], ToUtf8("에러 : 서버에 접속하지 못했습니다."));
        EXPECT_EQ(lines[words - 2], ToUtf8(test.errorLine));
    }
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
        size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Each of `lines` (UTF-8, as the program writes them) on the screen's
// `rows` from `row` on, broken only between words; an indented line goes on
// indented, an option's description under itself. Empty rows and lines are
// passed over.
void ExpectWholeWords(const std::vector<std::string>& lines, const std::vector<std::string>& rows, size_t row = 0) {
    for (const std::string& line : lines) {
        std::vector<std::string> wanted = Words(line);
        if (wanted.empty()) continue;
        while (row < rows.size() && Words(rows[row]).empty()) ++row;
        std::vector<std::string> shown;
        for (size_t first = row; shown.size() < wanted.size() && row < rows.size(); ++row) {
            if (row > first && line[0] == ' ') {
                EXPECT_EQ(rows[row][0], ' ') << rows[row];
            }
            for (const std::string& word : Words(rows[row])) shown.push_back(word);
        }
        EXPECT_EQ(shown, wanted) << line;
    }
}

// What a person reads in a window 80 columns wide, or a narrower one: each
// program's usage and the launcher's refusal, every line whole, as the same
// program writes them on a pipe.
TEST(EightyColumns, ProgramsLinesBreakOnlyBetweenWords) {
    std::string why;
    READY_OR_SKIP(TmuxInTestNetwork(why), why);
    ScriptedServer taken;  // the port a host would want is in use
    ASSERT_TRUE(taken.Listen());
    const struct {
        const char* command;
        int columns;
    } cases[] = {{"bell_play --help", 80}, {"bell_client --help", 80}, {"bell_server --help", 80},
                 {"bell_bot --help", 80},  {"bell_play --host", 80},   {"bell_play --help", 60}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.command) + " at " + std::to_string(test.columns));
        std::string program = ProgramPath(test.command);
        std::vector<std::string> lines = CaptureLines(RunCommand("LC_ALL=C.UTF-8 " + program + " 2>&1 </dev/null"));
        ASSERT_FALSE(lines.empty());
        std::vector<std::string> last = Words(lines.back());
        TmuxTerminal terminal("bell-columns-test", test.columns, program + "; sleep 60", 50);
        ASSERT_TRUE(terminal.Started());
        ASSERT_TRUE(terminal.WaitFor(last.back(), PATIENCE));
        ExpectWholeWords(lines, CaptureLines(terminal.Visible()));
    }
}

// A notice and a chat longer than a row, among the laid-out messages and on
// the scrolling console: each word whole, the chat's name with its words.
class LongMessages : public ::testing::TestWithParam<WindowSize> {};

TEST_P(LongMessages, BreakOnlyBetweenWords) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.server.Send(SampleTable(1)));
    GameMessage chat = MakeMessage(MSG_CHAT);
    std::strcpy(chat.name, "영희");
    std::strcpy(chat.text, "이번 판은 정말 빨랐어요 다음 판에는 바나나 다섯 개가 나오면 제가 먼저 종을 치겠습니다");
    const struct {
        GameMessage message;
        std::string shown;  // CP949
    } cases[] = {
        {Notice("지영이님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다"),
         "알림 : 지영이님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다"},
        {chat, std::string("[영희] ") + chat.text},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(ToUtf8(test.shown));
        ASSERT_TRUE(client.server.Send(test.message));
        std::vector<std::string> words = Words(ToUtf8(test.shown));
        ASSERT_TRUE(client.terminal->WaitFor(words.back(), PATIENCE));
        std::vector<std::string> rows = client.Screen();
        size_t first = FirstLineStartingWith(rows, words[0] + " " + words[1] + " " + words[2]);
        ASSERT_LT(first, rows.size());
        ExpectWholeWords({ToUtf8(test.shown)}, rows, first);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LongMessages,
                         ::testing::Values(WindowSize{80, 24}, WindowSize{120, 40}, WindowSize{80, 20}));

// The messages stay through a new layout, PgUp and PgDn look back, and End
// or typing comes back.
TEST(MessageHistory, SurvivesAResizeAndScrollsBack) {
    TerminalClient client;
    START_OR_SKIP(client, (WindowSize{120, 40}));
    ASSERT_TRUE(client.server.Send(SampleTable(1)));
    for (int i = 1; i <= 30; ++i) {
        GameMessage chat = MakeMessage(MSG_CHAT);
        std::strcpy(chat.name, "영희");
        std::strcpy(chat.text, ("말 " + std::to_string(i)).c_str());
        ASSERT_TRUE(client.server.Send(chat));
    }
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 말 30")));

    ASSERT_TRUE(client.terminal->Resize(80, 24));
    ASSERT_TRUE(client.WaitForRow(STATUS_ROW, "Ctrl-D"));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 말 30")));
    EXPECT_NE(client.Screen()[client.Screen().size() - 3].find(ToUtf8("[영희] 말 29")), std::string::npos);

    ASSERT_TRUE(client.terminal->Press("PPage"));
    ASSERT_TRUE(client.WaitForLastRow("[PgDn] >"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(client.terminal->Press("PPage"));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 말 18")));
    ASSERT_TRUE(client.terminal->Press("S-Down"));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 말 19")));
    // What arrives meanwhile waits for the way back.
    GameMessage late = MakeMessage(MSG_CHAT);
    std::strcpy(late.name, "영희");
    std::strcpy(late.text, "늦은 말");
    ASSERT_TRUE(client.server.Send(late));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(client.terminal->Press("NPage"));
    ASSERT_TRUE(client.WaitForLastRow(">"));
    ASSERT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 늦은 말")));
    EXPECT_NE(client.Screen()[client.Screen().size() - 3].find(ToUtf8("[영희] 말 30")), std::string::npos);

    // End, and whatever the player types, brings the view back to the newest line.
    struct {
        const char* keys;  // tmux key names
        const char* lookingBack;
        const char* typedLine;
    } const returns[] = {{"End", "[PgDn] >", ">"}, {"x", "[PgDn] >", "> x"}, {"BSpace", "[PgDn] > x", ">"}};
    for (const auto& test : returns) {
        SCOPED_TRACE(test.keys);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.terminal->Press("PPage"));
        ASSERT_TRUE(client.WaitForLastRow(test.lookingBack));
        ASSERT_TRUE(client.terminal->Press(test.keys));
        EXPECT_TRUE(client.WaitForLastRow(test.typedLine));
        EXPECT_TRUE(client.WaitForRow(-2, ToUtf8("[영희] 늦은 말")));
    }
}

TEST(WindowChange, LaysTheScreenOutAgainAndFallsBackToScrollingWhenTooSmall) {
    TerminalClient client;
    START_OR_SKIP(client, (WindowSize{120, 40}));
    ASSERT_TRUE(client.server.Send(SampleTable(2)));
    ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", 2, 1, 14)));

    // The snapshot is not sent again, so the scores in the new layout show that the client draws
    // from the last one it kept.
    ASSERT_TRUE(client.terminal->Resize(80, 24));
    ASSERT_TRUE(client.WaitForRow(STATUS_ROW, "Ctrl-D"));
    std::vector<std::string> lines = client.Screen();
    EXPECT_EQ(lines.size(), 24u);
    ExpectFramesLineUp(ColumnsOf(lines), TOP_BORDER_ROW);
    EXPECT_NE(lines[FIRST_SCORE_ROW].find(ScoreOf("철수", 2, 1, 14)), std::string::npos) << "drawn again";

    // Too few rows: the plain console's picture scrolls with everything else.
    ASSERT_TRUE(client.terminal->Resize(80, 20));
    // The rule of 79 = signs belongs to the scrolling picture and has no row in the fixed layout,
    // so its appearance marks the change.
    ASSERT_TRUE(client.terminal->WaitFor(std::string(79, '='), PATIENCE));
    ASSERT_TRUE(client.terminal->Type("/?"));
    ASSERT_TRUE(client.terminal->WaitFor(ToUtf8("도움말 : /턴 - 카드내기"), PATIENCE));
    lines = client.Screen();
    size_t help = FirstLineStartingWith(lines, ToUtf8("도움말 : "));
    ASSERT_LT(help, lines.size());
    EXPECT_EQ(lines[help - 1], "/?") << "the terminal's own echo";

    ASSERT_TRUE(client.terminal->Resize(100, 30));
    ASSERT_TRUE(client.WaitForRow(STATUS_ROW, "Ctrl-D"));
    EXPECT_TRUE(StartsWith(client.Screen()[TOP_BORDER_ROW], ToUtf8("┌")));
}

// The laid-out table's keyboard and the scrolling console's alike: what the
// table's charset lacks reaches the others as "?", and the sender is told.
class UnheldCharacters : public ::testing::TestWithParam<WindowSize> {};

TEST_P(UnheldCharacters, TheSenderIsToldOfCharactersSentAsQuestionMarks) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    const std::string told = ToUtf8("알림 : 탁자에서 쓸 수 없는 글자 2개는 ?로 바뀌어 보내졌습니다");
    const std::string checkAndEmoji = "\xE2\x9C\x93 \xF0\x9F\x98\x80";  // in UTF-8, neither in CP949
    ASSERT_TRUE(client.terminal->Type(ToUtf8("좋아? ") + checkAndEmoji));
    GameMessage sent;
    ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
    EXPECT_EQ(sent.type, MSG_CHAT);
    EXPECT_STREQ(sent.text, "좋아? ? ?");
    EXPECT_TRUE(client.terminal->WaitFor(told, PATIENCE)) << client.terminal->Capture();

    ASSERT_TRUE(client.terminal->Type(ToUtf8("그래?")));
    ASSERT_TRUE(client.server.Receive(sent, PATIENCE));
    EXPECT_STREQ(sent.text, "그래?");
    ASSERT_TRUE(client.server.Send(Notice("영희 님의 차례입니다")));
    ASSERT_TRUE(client.terminal->WaitFor(ToUtf8("영희 님의 차례입니다"), PATIENCE));
    std::string screen = client.terminal->Capture();
    EXPECT_EQ(screen.find(told), screen.rfind(told)) << "told once, for the line that had them:\n" << screen;
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, UnheldCharacters, ::testing::Values(WindowSize{80, 24}, WindowSize{80, 20}));

// A window narrower than the table says how wide it must be in place of
// every picture, torn frames never, and the table comes back in place once
// the window is wide enough again; one that starts narrow shows no banner.
TEST(WindowChange, NarrowWindowSaysHowWideTheTableNeedsUntilItIsWideAgain) {
    const std::string narrowLine = ToUtf8("알림 : 창의 너비가 80칸 이상이어야 탁자를 그릴 수 있습니다 (지금 60칸)");
    const std::vector<std::string> words = Words(narrowLine);
    for (WindowSize start : {WindowSize{120, 40}, WindowSize{60, 24}}) {
        SCOPED_TRACE(start);
        TerminalClient client;
        START_OR_SKIP(client, start);
        ASSERT_TRUE(client.terminal->Resize(60, 24));
        ASSERT_TRUE(client.server.Send(SampleTable(3)));
        ASSERT_TRUE(client.terminal->WaitFor(words.back(), PATIENCE)) << client.terminal->Visible();
        std::vector<std::string> lines = client.Screen();
        size_t said = FirstLineStartingWith(lines, words[0] + " " + words[1] + " " + words[2]);
        ASSERT_LT(said, lines.size());
        ExpectWholeWords({narrowLine}, lines, said);
        // What the window showed before it shrank may stand above; no picture comes after.
        std::string shown = client.terminal->Capture();
        EXPECT_EQ(shown.find(ToUtf8("│"), shown.find(words[0] + " " + words[1] + " " + words[2])), std::string::npos)
            << shown;
        if (start.columns < 80) {
            EXPECT_EQ(shown.find(ToUtf8("♡")), std::string::npos) << "no banner: " << shown;
        }
        ASSERT_TRUE(client.server.Send(Notice("영희 님의 차례입니다")));
        ASSERT_TRUE(client.terminal->WaitFor(ToUtf8("알림 : 영희 님의 차례입니다"), PATIENCE));

        ASSERT_TRUE(client.terminal->Resize(80, 24));
        ASSERT_TRUE(client.WaitForRow(FIRST_SCORE_ROW, ScoreOf("철수", 3, 1, 14)));
        lines = client.Screen();
        ExpectFramesLineUp(ColumnsOf(lines), TOP_BORDER_ROW);
        EXPECT_NE(lines[STATUS_ROW].find("Ctrl-D"), std::string::npos) << lines[STATUS_ROW];
    }
}

// Too few rows for the fixed layout: the scrolling console, as on any
// terminal before the layout existed.
class ScrollingConsole : public ::testing::TestWithParam<WindowSize> {};

TEST_P(ScrollingConsole, FourCardsLineUpInColourAndKoreanReads) {
    TerminalClient client;
    START_OR_SKIP(client, GetParam());
    ASSERT_TRUE(client.server.Send(SampleTable()));
    ASSERT_TRUE(client.terminal->WaitFor(ToUtf8("[지영 : 3승4패] 11장"), PATIENCE));

    std::string screen = client.terminal->Capture(true);
    std::string plain = StripEscapes(screen);
    for (const char* text : {"알림 : 토파룬 서버에 접속하였습니다.", "알림 : 철수님이 입장하였습니다",
                             "알림 : 현재 총원은 4명입니다.", "[철수 : 0승1패] 14장", "[영희 : 1승2패] 13장"}) {
        EXPECT_NE(plain.find(ToUtf8(text)), std::string::npos) << ToUtf8(text);
    }
    EXPECT_EQ(plain.find("Ctrl-D"), std::string::npos) << "no status row";

    std::vector<std::string> plainLines = CaptureLines(plain);
    std::vector<std::string> colourLines = CaptureLines(screen);
    ASSERT_EQ(plainLines.size(), colourLines.size());
    size_t top = FirstLineStartingWith(plainLines, ToUtf8("┌"));
    ASSERT_LE(top + 16, plainLines.size()) << plain;
    EXPECT_EQ(plainLines[top - 1], std::string(79, '='));
    EXPECT_EQ(plainLines[top + 15], std::string(79, '='));
    ExpectFramesLineUp(ColumnsOf(plainLines), top);
    // Row 1 holds the stems (dark green) of the first card; row 2 every card's fruit colour.
    EXPECT_EQ(Colours(colourLines[top + 1]).front(), 32) << colourLines[top + 1];
    std::vector<int> fruitColours = Colours(colourLines[top + 2]);
    std::vector<int> shown;
    for (int colour : fruitColours) {
        if (shown.empty() || shown.back() != colour) shown.push_back(colour);
    }
    EXPECT_EQ(shown, (std::vector<int>{95, 93, 91, 92})) << colourLines[top + 2];
}

// The height decides: 120 columns do not help a window of 23 rows, one short of the smaller one in
// FixedLayout.
INSTANTIATE_TEST_SUITE_P(SmallWindows, ScrollingConsole, ::testing::Values(WindowSize{80, 20}, WindowSize{120, 23}));

// A terminal that shows characters of ambiguous width two columns wide, one
// that shows them narrow, and one that never answers the position query.
struct WidthCase {
    PtyProgram::Answer answer;
    int rows;  // 24: the fixed layout; 20: the scrolling console
    bool wide;
    bool FixedLayout() const { return rows == 24; }
};

// Silence counts as narrow here, where the terminal is a UTF-8 one; for a two-byte charset the
// cases further down expect wide.
const WidthCase WIDTH_CASES[] = {
    {PtyProgram::Answer::WIDE, 24, true},
    {PtyProgram::Answer::WIDE, 20, true},
    {PtyProgram::Answer::NARROW, 24, false},
    {PtyProgram::Answer::SILENT, 24, false},
};

// Types the onlooker's name, in the terminal's charset, and reads its join.
// On the fixed layout the client draws the table once more after sending the
// join, to mark the own seat (`ownStatus` in the status row): a table sent
// before that drawing is out would be drawn again while the test reads it.
::testing::AssertionResult JoinAsOnlooker(PtyProgram& client, ScriptedServer& server, const std::string& name,
                                          const std::string& ownStatus, GameMessage& join) {
    size_t typed = client.Output().size();
    if (!client.Type(name + "\r")) return ::testing::AssertionFailure() << "the name could not be typed";
    if (!server.Receive(join, PATIENCE)) return ::testing::AssertionFailure() << "no join";
    if (!ownStatus.empty() && !client.WaitFor(ownStatus, PATIENCE, typed)) {
        return ::testing::AssertionFailure() << "the own seat was never marked";
    }
    return ::testing::AssertionSuccess();
}

TEST(AmbiguousWidth, FillColumnsOnlyWhereTheTerminalShowsTwoByteCharactersNarrow) {
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
    // The four frames of a table where nobody is the own seat, side by side.
    std::string frames;
    for (int card = 0; card < 4; ++card) frames += ToUtf8("┌────────┐");
    for (const WidthCase& test : WIDTH_CASES) {
        SCOPED_TRACE("rows " + std::to_string(test.rows) + (test.wide ? " wide" : " narrow"));
        ScriptedServer server;
        ASSERT_TRUE(server.Listen());
        PtyProgram client({ProgramPath("bell_client")}, 80, test.rows, test.answer);
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(server.Accept(PATIENCE));
        ASSERT_TRUE(client.WaitFor(ToUtf8("이름을 입력하여 주세요 :"), PATIENCE));
        GameMessage join;
        ASSERT_TRUE(JoinAsOnlooker(client, server, ToUtf8("관전"), test.FixedLayout() ? ToUtf8("나: 관전") : "", join));
        size_t before = client.Output().size();
        ASSERT_TRUE(server.Send(SampleTable()));
        ASSERT_TRUE(client.WaitFor(ToUtf8("[지영 : 3승4패] 11장"), PATIENCE, before));

        EXPECT_EQ(client.Output().find(frames, before) != std::string::npos, test.wide) << "fill columns";
        TerminalScreen screen(80, test.wide);
        screen.Feed(client.Output().substr(before));
        std::vector<std::string> lines = screen.Rows();
        std::vector<std::vector<std::string>> rows;
        for (size_t row = 0; row < lines.size(); ++row) rows.push_back(screen.RowCells(row));
        ExpectFramesLineUp(rows, FirstLineStartingWith(lines, ToUtf8("┌")));
    }
}

// A locale of a two-byte charset, made for the test where the system has
// none: its folder for LOCPATH, or empty when it cannot be made.
std::string KoreanLocales() {
    // The initializer of a static runs once per process, so later calls reuse the result. If
    // either charset cannot be made, the result is empty for both.
    static const std::string folder = [] {
        std::string path = std::string(BELL_BUILD_DIR) + "/test-locales";
        for (const char* charset : {"CP949", "EUC-KR"}) {
            // This makes folders such as ko_KR.CP949, the name LC_ALL asks for below while LOCPATH
            // points at their parent. The messages of localedef are thrown away; its exit status
            // alone tells success.
            std::string command = "mkdir -p " + path + " && localedef -i ko_KR -f " + charset + " " + path +
                                  "/ko_KR." + charset + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return std::string();
        }
        return path;
    }();
    return folder;
}

// A terminal of a two-byte charset is asked too: the frames line up in a
// narrow one with fill columns, in a wide one (and in one that never
// answers, as before) without.
TEST(AmbiguousWidth, TwoByteCharsetTerminalsAreProbedToo) {
    std::string why;
    ASSERT_TRUE(EnterTestNetwork(why)) << why;
    std::string locales = KoreanLocales();
    if (locales.empty()) {
        if (std::getenv("CI") == nullptr) GTEST_SKIP() << "no localedef";
        FAIL() << "localedef could not make a ko_KR locale";
    }
    std::string frames;  // as the charset writes them: CP949 and EUC-KR agree here
    for (int card = 0; card < 4; ++card) frames += "┌────────┐";
    struct {
        const char* charset;
        PtyProgram::Answer answer;
        bool wide;
    } const cases[] = {
        {"CP949", PtyProgram::Answer::NARROW, false},
        {"CP949", PtyProgram::Answer::WIDE, true},
        {"CP949", PtyProgram::Answer::SILENT, true},
        {"EUC-KR", PtyProgram::Answer::NARROW, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.charset) + (test.wide ? " wide" : " narrow"));
        ScriptedServer server;
        ASSERT_TRUE(server.Listen());
        PtyProgram client({ProgramPath("bell_client")}, 80, 24, test.answer,
                          {"LOCPATH=" + locales, std::string("LC_ALL=ko_KR.") + test.charset});
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(server.Accept(PATIENCE));
        ASSERT_TRUE(client.WaitFor("이름을 입력하여 주세요 :", PATIENCE));
        GameMessage join;
        ASSERT_TRUE(JoinAsOnlooker(client, server, "관전", "나: 관전", join));
        EXPECT_STREQ(join.name, "관전");
        size_t before = client.Output().size();
        ASSERT_TRUE(server.Send(SampleTable()));
        ASSERT_TRUE(client.WaitFor("[지영 : 3승4패] 11장", PATIENCE, before));

        EXPECT_EQ(client.Output().find(frames, before) != std::string::npos, test.wide) << "fill columns";
        TerminalScreen screen(80, test.wide);
        screen.Feed(ToUtf8(client.Output().substr(before)));
        std::vector<std::string> lines = screen.Rows();
        std::vector<std::vector<std::string>> rows;
        for (size_t row = 0; row < lines.size(); ++row) rows.push_back(screen.RowCells(row));
        ExpectFramesLineUp(rows, FirstLineStartingWith(lines, ToUtf8("┌")));
    }
}

}  // namespace
