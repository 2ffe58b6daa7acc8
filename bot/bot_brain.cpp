#include "bot/bot_brain.h"

#include <cstring>

#include "shared/game_notices.h"
#include "shared/join_notices.h"
#include "shared/table_rules.h"

namespace {

FruitTotals TopsOf(const GameMessage& state) {
    FruitTotals totals{};
    for (const PlayerSnapshot& player : state.players) AddTopCard(totals, player.topFruit, player.topCount);
    return totals;
}

}  // namespace

BotBrain::BotBrain(const std::string& name)
    : name(name), ringer(BOT_RINGER_NONE), peopleSeeNewFive(false), entered(false), stopped(false), registered(0), ledger() {
    ForgetTable();
}

BotNotice BotBrain::Observe(const GameMessage& message) {
    ringer = BOT_RINGER_NONE;
    peopleSeeNewFive = false;
    switch (message.type) {
    case MSG_NOTICE:
        return ObserveNotice(message.text);
    case MSG_STATE:
        ObserveState(message);
        return BOT_NOTICE_NONE;
    case MSG_NEW_GAME:
        ForgetTable();
        ledger.Reset();
        stopped = false;
        return BOT_NOTICE_NONE;
    case MSG_ENTERED:
        if (IsMyName(message.name)) entered = true;
        registered = message.playerCount;
        return BOT_NOTICE_NONE;
    case MSG_LEFT:
        registered = message.playerCount;
        return BOT_NOTICE_NONE;
    case MSG_BELL:
        ObserveBell(message);
        return BOT_NOTICE_NONE;
    default:
        return BOT_NOTICE_NONE;
    }
}

bool BotBrain::Wants(BotAction action) const {
    if (action == BOT_ACTION_NUDGE) return stopped && registered >= TABLE_SEATS;
    if (!tableKnown) return false;
    if (action == BOT_ACTION_FLIP) return myTurn && !AwaitsAnswer();
    return (ShowsFive(table) || misread) && !rangOnThisFive && HoldsCards();
}

// The turn stays as last told: each answer of the server to a flip or a
// ring tells the turn anew, and a record it drops tells nothing.
void BotBrain::Sent(BotAction action) {
    if (action == BOT_ACTION_FLIP) flipUnanswered = true;
    if (action == BOT_ACTION_RING) {
        rangOnThisFive = true;
        ringUnanswered = true;
    }
    if (action == BOT_ACTION_NUDGE) stopped = false;
}

void BotBrain::AnswerOverdue() {
    flipUnanswered = false;
    ringUnanswered = false;
}

bool BotBrain::ShowsFive(const GameMessage& state) { return AddsUpToFive(TopsOf(state)); }

bool BotBrain::ShowsNearFive(const GameMessage& state) {
    FruitTotals totals = TopsOf(state);
    return AddsUpTo(totals, BELL_FRUIT_TOTAL - 1) || AddsUpTo(totals, BELL_FRUIT_TOTAL + 1);
}

BotNotice BotBrain::ObserveNotice(const char* text) {
    std::string whole(text, FieldLength(text, TEXT_SIZE));
    if (!entered) {
        if (AsksForAnotherName(whole.c_str())) return BOT_NOTICE_NAME_REFUSED;
        if (TurnsAway(whole.c_str())) return BOT_NOTICE_TURNED_AWAY;
    }
    GameNotice notice = ReadGameNotice(whole);
    switch (notice.kind) {
    case GAME_NOTICE_TURN:
        // Turns come only after the deal's table; one without it is no game.
        myTurn = tableKnown && notice.name == name;
        if (notice.name != name) flipUnanswered = false;
        return BOT_NOTICE_TURN;
    case GAME_NOTICE_GAME_WON:
        // The last word of a game: a table that deals no next one says no
        // more, and a turn kept past it would be flipped in for nothing.
        myTurn = false;
        return BOT_NOTICE_GAME_WON;
    case GAME_NOTICE_GAME_STOPPED:
        ForgetTable();
        stopped = true;
        return BOT_NOTICE_GAME_STOPPED;
    case GAME_NOTICE_COMPUTERS_FINISH:
        amongComputers = tableKnown;
        return BOT_NOTICE_OTHER;
    case GAME_NOTICE_RING_IGNORED:
        // Ignored rings come right after a won one, on the five it took.
        if (tableKnown) ringer = RingerNamed(notice.name.c_str(), notice.name.size());
        if (notice.name == name) ringUnanswered = false;
        return BOT_NOTICE_OTHER;
    default:
        return BOT_NOTICE_OTHER;
    }
}

void BotBrain::ObserveState(const GameMessage& state) {
    nearFive = !SameTops(state) && !ShowsFive(state) && ShowsNearFive(state);
    newFive = ShowsFive(state) && !(tableKnown && ShowsFive(table));
    misread = false;
    table = state;
    tableKnown = true;
    stopped = false;
    ledger.Observe(state);
    peopleSeeNewFive = newFive && PersonHoldsCards();
    // A table without a five ends the five the bot may have rung on.
    if (!ShowsFive(state)) rangOnThisFive = false;
}

// The server answers a ring on a table without a five with a miss; only a
// ring on a five is a reaction to one.
void BotBrain::ObserveBell(const GameMessage& bell) {
    if (IsMyName(bell.name)) ringUnanswered = false;
    if (!tableKnown || !ShowsFive(table)) return;
    ringer = RingerNamed(bell.name, NAME_SIZE);
}

BotRinger BotBrain::RingerNamed(const char* field, size_t width) const {
    return IsComputerName(field, width) ? BOT_RINGER_COMPUTER : BOT_RINGER_PERSON;
}

bool BotBrain::PersonHoldsCards() const {
    for (const PlayerSnapshot& player : table.players) {
        bool seated = FieldLength(player.name, NAME_SIZE) > 0;
        if (seated && !IsComputerName(player.name, NAME_SIZE) && player.handCount > 0) return true;
    }
    return false;
}

bool BotBrain::IsComputerName(const char* field, size_t width) const {
    if (FieldsEqual(field, width, name.data(), name.size())) return true;
    for (const char* computer : COMPUTER_PLAYER_NAMES) {
        if (FieldsEqual(field, width, computer, std::strlen(computer))) return true;
    }
    return false;
}

void BotBrain::ForgetTable() {
    AnswerOverdue();
    table = MakeMessage(MSG_STATE);
    tableKnown = false;
    myTurn = false;
    rangOnThisFive = false;
    nearFive = false;
    newFive = false;
    misread = false;
    amongComputers = false;
}

bool BotBrain::HoldsCards() const {
    for (const PlayerSnapshot& player : table.players) {
        // A bot missing from the snapshot holds no cards and so does not ring.
        if (IsMyName(player.name)) return player.handCount > 0;
    }
    return false;
}

bool BotBrain::IsMyName(const char* field) const { return FieldsEqual(field, NAME_SIZE, name.data(), name.size()); }

bool BotBrain::SameTops(const GameMessage& state) const {
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
        const PlayerSnapshot& seen = table.players[slot];
        const PlayerSnapshot& now = state.players[slot];
        if (seen.topFruit != now.topFruit || seen.topCount != now.topCount) return false;
    }
    // Before the first snapshot of a deal there is nothing to compare with, so even matching tops
    // count as new.
    return tableKnown;
}
