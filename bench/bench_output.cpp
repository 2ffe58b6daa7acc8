/*
 * Formats the figures of a run as Markdown tables on the console and judges them against fixed
 * goals. BuildRows and RaceRow turn figures into rows of ready text, deciding each verdict from
 * the raw numbers before they are rounded. PrintRows then measures all the rows and writes them,
 * taking the first as the header. A missed goal shows only in the met column; nothing here returns
 * it to the caller.
 */
#include "bench/bench_output.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/console/console.h"

namespace {

// The label in AddStallRow spells this limit out as 10 ms, so the two change together.
constexpr std::chrono::milliseconds STALL_LIMIT{10};
// BuildRows writes the limits from here to RESIDENT_KIB_GOAL a second time as goal text, which
// does not follow the constants. RaceRow builds its text from the race goals and needs no such
// care.
constexpr double CHAT_P50_GOAL = 1.1;
constexpr double CHAT_P99_GOAL = 1.5;
constexpr double THROUGHPUT_GOAL = 0.9;
constexpr double FLOODED_GAMES_GOAL = 0.5;
constexpr double CROWDED_P50_GOAL = 1.5;
constexpr double RESIDENT_KIB_GOAL = 64;
// The earlier of two rings wins this share of the races: on a quiet host
// from the smallest gap, on a loaded one from LOADED_GOAL_GAP_MICROSECONDS.
constexpr double QUIET_RACE_GOAL = 0.99;
constexpr double LOADED_RACE_GOAL = 0.95;
constexpr int LOADED_GOAL_GAP_MICROSECONDS = 100;

// One table line, already text. The ring race table fills the same fields by position, so there
// server holds the number of races, and baseline and ratio hold the quiet and the loaded share.
struct TableRow {
    std::string figure, server, baseline, ratio, goal, met;
};

// A goal on the ratio server / baseline; one without text is no goal.
struct RatioGoal {
    const char* text;
    double limit;
    // True makes the limit a ceiling, as for latency; false makes it a floor, as for throughput.
    bool atMost;
};
constexpr RatioGoal NO_GOAL{"", 0, true};

std::string Fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

std::string Met(bool met) { return met ? "yes" : "**NO**"; }

// Without a positive baseline there is nothing to divide by: the ratio stays a dash and the goal
// is shown but not judged. The verdict uses the full ratio, not the printed one: 110.4 against 100
// prints 1.10 and still misses a ceiling of 1.1.
TableRow RatioRow(const std::string& figure, double server, double baseline, int decimals, const RatioGoal& goal) {
    TableRow row{figure, Fixed(server, decimals), Fixed(baseline, decimals), "-", goal.text, ""};
    if (baseline <= 0) return row;
    double ratio = server / baseline;
    row.ratio = Fixed(ratio, 2);
    if (goal.text[0] != '\0') row.met = Met(goal.atMost ? ratio <= goal.limit : ratio >= goal.limit);
    return row;
}

// The latency rows of one figure: p50, p99 and max, in microseconds.
void AddLatencyRows(std::vector<TableRow>& rows, const std::string& figure, LatencySamples& server,
                    LatencySamples& baseline, const RatioGoal& p50Goal, const RatioGoal& p99Goal) {
    // The goals are held by reference. Those written in braces at the call in BuildRows live until
    // that call ends, which is long enough for this table.
    const struct {
        const char* name;
        double fraction;
        const RatioGoal& goal;
    } points[] = {{"p50", 0.5, p50Goal}, {"p99", 0.99, p99Goal}, {"max", 1.0, NO_GOAL}};
    for (const auto& point : points) {
        rows.push_back(RatioRow(figure + " " + point.name + " (us)", server.PercentileMicroseconds(point.fraction),
                                baseline.PercentileMicroseconds(point.fraction), 1, point.goal));
    }
}

// The goal is absolute and looks at the server alone: a single record over the limit misses it,
// whatever the baseline did. The baseline count stands beside it to show how much the machine
// itself stalls.
void AddStallRow(std::vector<TableRow>& rows, const std::string& figure, const LatencySamples& server,
                 const LatencySamples& baseline, bool goal) {
    size_t ours = server.CountOver(STALL_LIMIT);
    rows.push_back({figure + " over 10 ms", std::to_string(ours) + " of " + std::to_string(server.Count()),
                    std::to_string(baseline.CountOver(STALL_LIMIT)) + " of " + std::to_string(baseline.Count()), "",
                    goal ? "server 0" : "", goal ? Met(ours == 0) : ""});
}

// How much the idle connections stretch a relay's own median: 50 us without them and 60 us with
// them gives 1.20. The check keeps an empty quiet median from being a divisor.
double MedianGrowth(RelayFigures& figures) {
    double without = figures.chat.PercentileMicroseconds(0.5);
    return without > 0 ? figures.crowdedChat.PercentileMicroseconds(0.5) / without : 0;
}

std::vector<TableRow> BuildRows(const BenchOptions& options, RelayFigures& server, RelayFigures& baseline) {
    std::vector<TableRow> rows;
    // PrintRows takes this first row as the header, so it must stay in front.
    rows.push_back({"figure", "server", "baseline", "ratio", "goal", "met"});
    AddLatencyRows(rows, "chat latency", server.chat, baseline.chat, {"<= 1.1", CHAT_P50_GOAL, true},
                   {"<= 1.5", CHAT_P99_GOAL, true});
    AddStallRow(rows, "chat records", server.chat, baseline.chat, true);
    rows.push_back(RatioRow("chat throughput (records/s)", server.chatThroughput.PerSecond(),
                            baseline.chatThroughput.PerSecond(), 0,
                            {">= 0.9", THROUGHPUT_GOAL, false}));
    AddLatencyRows(rows, "game step", server.steps, baseline.steps, NO_GOAL, NO_GOAL);
    AddStallRow(rows, "game steps", server.steps, baseline.steps, false);
    std::string idle = std::to_string(options.idleConnections) + " idle";
    AddLatencyRows(rows, "chat latency, " + idle, server.crowdedChat, baseline.crowdedChat, NO_GOAL, NO_GOAL);
    AddStallRow(rows, "chat records, " + idle, server.crowdedChat, baseline.crowdedChat, true);
    // Each relay is compared with itself here, so the ratio column stays empty and the goal
    // applies to the server's growth only.
    double serverGrowth = MedianGrowth(server);
    rows.push_back({"chat p50, " + idle + " / without", Fixed(serverGrowth, 2), Fixed(MedianGrowth(baseline), 2), "",
                    "server <= 1.5", Met(serverGrowth <= CROWDED_P50_GOAL)});
    // The figure starts at -1 and keeps that value when memory could not be read or no connections
    // were idle. The lower bound stops it from passing as less than 64.
    rows.push_back({"server memory per idle connection (KiB)", Fixed(server.residentKibPerIdle, 1), "-", "", "< 64",
                    Met(server.residentKibPerIdle >= 0 && server.residentKibPerIdle < RESIDENT_KIB_GOAL)});
    // Here the second column is the same server without a flood.
    const FloodTable& floods = server.flood;
    // Both rates of a flood are divided by the same quiet rate, so the ratio is the share of games
    // that survive it: 6 games a second against 12 gives 0.50 and just meets the goal.
    for (const FloodFigures& flood : floods.kinds) {
        std::string kind = FloodKindName(flood.kind);
        rows.push_back(RatioRow("bot games/s, 1000 " + kind + "/s (second column: none)", flood.pacedGamesPerSecond,
                                floods.quietGamesPerSecond, 1, {">= 0.5", FLOODED_GAMES_GOAL, false}));
        rows.push_back(RatioRow("bot games/s, " + kind + " at full speed (second: none)",
                                flood.fullSpeedGamesPerSecond, floods.quietGamesPerSecond, 1,
                                {">= 0.5", FLOODED_GAMES_GOAL, false}));
        // A negative time means the flooder never saw its connection end, as LetGoAfter starts at
        // -1.
        std::string letGo = flood.letGoAfterSeconds < 0 ? "not let go" : Fixed(flood.letGoAfterSeconds, 2) + " s";
        rows.push_back({"full-speed " + kind + ": sent, let go after", std::to_string(flood.recordsSent), letGo, "", "",
                        ""});
    }
    return rows;
}

constexpr size_t COLUMNS = 6;
using Cells = std::array<std::string, COLUMNS>;
using Widths = std::array<size_t, COLUMNS>;

Cells CellsOf(const TableRow& row) { return {row.figure, row.server, row.baseline, row.ratio, row.goal, row.met}; }

// The server, baseline and ratio columns hold numbers, set to the right.
bool IsNumberColumn(size_t column) { return column >= 1 && column <= 3; }

std::string FormatLine(const Cells& cells, const Widths& widths) {
    std::string line = "|";
    for (size_t column = 0; column < COLUMNS; ++column) {
        // The width must be at least the cell's size, or this unsigned subtraction wraps around to
        // a huge length. PrintRows ensures it by widening over every row first. Sizes are bytes,
        // so the columns line up for ASCII text only.
        std::string padding(widths[column] - cells[column].size(), ' ');
        line += " " + (IsNumberColumn(column) ? padding + cells[column] : cells[column] + padding) + " |";
    }
    return line;
}

std::string FormatRule(const Widths& widths) {
    std::string rule = "|";
    for (size_t column = 0; column < COLUMNS; ++column) {
        // The colon at the end asks Markdown for right alignment and takes the place of one dash,
        // so a width of 3 gives --: and the rule stays as wide as the cells.
        rule += IsNumberColumn(column) ? " " + std::string(widths[column] - 1, '-') + ": |"
                                       : " " + std::string(widths[column], '-') + " |";
    }
    return rule;
}

// Needs at least the header row, since front() is read unconditionally. The widths must be
// complete before the first line goes out, hence the two passes over the rows.
void PrintRows(const std::vector<TableRow>& rows) {
    Widths widths;
    widths.fill(3);  // the shortest rule Markdown accepts
    for (const TableRow& row : rows) {
        Cells cells = CellsOf(row);
        for (size_t column = 0; column < COLUMNS; ++column) widths[column] = std::max(widths[column], cells[column].size());
    }
    Console& console = StandardConsole();
    console.WriteLine(FormatLine(CellsOf(rows.front()), widths).c_str());
    console.WriteLine(FormatRule(widths).c_str());
    for (size_t index = 1; index < rows.size(); ++index) console.WriteLine(FormatLine(CellsOf(rows[index]), widths).c_str());
}

}  // namespace

void PrintBenchLine(const char* text) {
    Console& console = StandardConsole();
    console.Write("bell_bench: ");
    console.WriteLine(text);
}

void PrintFigureTable(const BenchOptions& options, RelayFigures& server, RelayFigures& baseline) {
    // The core count comes from the standard library, which may return 0 when it cannot tell.
    std::string heading = std::to_string(options.records) + " records per latency figure, " +
                          std::to_string(options.records) + " per player in the throughput run, " +
                          std::to_string(options.idleConnections) + " idle connections, " +
                          std::to_string(std::thread::hardware_concurrency()) + " cores";
    Console& console = StandardConsole();
    console.WriteLine("");
    console.WriteLine(heading.c_str());
    console.WriteLine("");
    PrintRows(BuildRows(options, server, baseline));
}

namespace {

// Needs at least one race, which the lower bound of --ring-races provides. The factor 100.0 makes
// the division a floating-point one.
std::string Share(int won, int races) { return Fixed(100.0 * won / races, 0) + "%"; }

// The goal that holds at this gap: the loaded one from its gap on, the quiet
// one at the smallest gap.
TableRow RaceRow(const RingRaceRow& race, bool smallestGap) {
    // A negative count marks a gap without a loaded run; its share prints as a dash and the loaded
    // goal is skipped.
    bool loaded = race.loadedEarlierFirst >= 0;
    TableRow row{std::to_string(race.gapMicroseconds) + " us", std::to_string(race.races),
                 Share(race.quietEarlierFirst, race.races), loaded ? Share(race.loadedEarlierFirst, race.races) : "-",
                 "", ""};
    if (loaded && race.gapMicroseconds >= LOADED_GOAL_GAP_MICROSECONDS) {
        row.goal = "loaded >= " + Fixed(100 * LOADED_RACE_GOAL, 0) + "%";
        // Counts are compared, not the rounded percentages: of 200 races the earlier ring must win
        // 190 here, and 198 for the quiet goal.
        row.met = Met(race.loadedEarlierFirst >= LOADED_RACE_GOAL * race.races);
    } else if (smallestGap) {
        row.goal = "quiet >= " + Fixed(100 * QUIET_RACE_GOAL, 0) + "%";
        row.met = Met(race.quietEarlierFirst >= QUIET_RACE_GOAL * race.races);
    }
    return row;
}

}  // namespace

void PrintRingRaceTable(const RingRaceFigures& figures) {
    Console& console = StandardConsole();
    std::string heading = "the earlier of two rings judged first: the bare server on " +
                          std::to_string(figures.serverCores) + " cores, loaded with as many busy loops on them";
    console.WriteLine("");
    console.WriteLine(heading.c_str());
    console.WriteLine("");
    std::vector<TableRow> rows{{"ring gap", "races", "earlier first, quiet", "earlier first, loaded", "goal", "met"}};
    // While only the header is in the list, the next race is taken as the smallest gap, so
    // figures.rows must come in rising order of gap.
    for (const RingRaceRow& race : figures.rows) rows.push_back(RaceRow(race, rows.size() == 1));
    PrintRows(rows);
}
