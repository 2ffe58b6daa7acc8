// What the computer player makes of the server's messages: the latest table,
// whether the turn is its own, whether the table shows a five. It decides and
// never waits or sends, so that every decision can be checked from messages
// alone; the player program adds the human delays and does the sending.
#pragma once

#include <string>

#include "bot/card_ledger.h"
#include "shared/game_message.h"

enum BotAction {
    BOT_ACTION_FLIP,
    BOT_ACTION_RING,
    // Any handled message lets a server that holds four players and no game
    // deal; after a departure that left four, nobody else may send one.
    BOT_ACTION_NUDGE,
};

// Which of the server's notices a message was, as far as the bot cares.
enum BotNotice {
    BOT_NOTICE_NONE,
    BOT_NOTICE_TURN,
    BOT_NOTICE_GAME_WON,
    BOT_NOTICE_GAME_STOPPED,
    BOT_NOTICE_OTHER,
    // Before its own entry: the table will not take its name, or takes
    // nobody more.
    BOT_NOTICE_NAME_REFUSED,
    BOT_NOTICE_TURNED_AWAY,
};

// Who rang on the five on the table, by the message just taken in: its bell,
// or a ring the server ignored because another had come first. People are
// the players whose names are neither the bot's own nor among the names the
// computer players sit down under.
enum BotRinger {
    BOT_RINGER_NONE,
    BOT_RINGER_PERSON,
    BOT_RINGER_COMPUTER,
};

class BotBrain {
public:
    // `name` is the CP949 name the bot joined under.
    explicit BotBrain(const std::string& name);

    // Takes in one message from the server; says which notice it was.
    BotNotice Observe(const GameMessage& message);
    // True while the action is right on the table as last seen.
    bool Wants(BotAction action) const;
    // The action has gone out: a ring is not wanted again on the same five,
    // no flip follows a flip or a ring before the server has answered it,
    // and one nudge is enough for a stopped game.
    void Sent(BotAction action);
    // True while a flip or a ring that went out has had no answer. A flip is
    // answered once the turn is told to another player (a turn told to the
    // bot again, after somebody's miss or its own take, is the one it has
    // flipped in), a ring by the bot's own bell relayed or ignored. Each
    // answers only its own kind: a ring held back behind others may be
    // answered after a later flip went.
    bool AwaitsAnswer() const { return flipUnanswered || ringUnanswered; }
    // The server drops a record beyond its allowance without a word, so an
    // answer that never comes leaves the bot to act again on the table as
    // it last saw it; a turn held is held still.
    void AnswerOverdue();
    // True when the last snapshot brought new top cards on which one fruit
    // adds up to four or six: a table a person may take for a five.
    bool SeesNearFive() const { return nearFive; }
    // The last snapshot is taken for a five until the next one.
    void Misread() { misread = true; }
    // True when the last snapshot brought a five onto a table without one.
    bool SeesNewFive() const { return newFive; }
    // True when the message observed last was a snapshot that brought a new
    // five while a person held cards: the moment the people's race begins.
    bool PeopleSeeNewFive() const { return peopleSeeNewFive; }
    // Who rang on a five by the message observed last.
    BotRinger RangOnFive() const { return ringer; }
    // The five on the table goes unseen: no ring on it.
    void Overlook() { rangOnThisFive = true; }
    // True once the server has announced the bot's own entry.
    bool Entered() const { return entered; }
    // Players registered, as the last entry or departure told.
    int Registered() const { return registered; }
    // The server has said that only its computer players hold cards in this
    // game: nobody is left to keep a person's pace for.
    bool AmongComputers() const { return amongComputers; }

    const CardLedger& Ledger() const { return ledger; }
    // True when the top cards of one fruit add up to exactly five.
    static bool ShowsFive(const GameMessage& state);
    // True when one fruit adds up to four or six.
    static bool ShowsNearFive(const GameMessage& state);

private:
    BotNotice ObserveNotice(const char* text);
    void ObserveState(const GameMessage& state);
    void ObserveBell(const GameMessage& bell);
    BotRinger RingerNamed(const char* field, size_t width) const;
    bool PersonHoldsCards() const;
    bool IsComputerName(const char* field, size_t width) const;
    void ForgetTable();
    bool HoldsCards() const;
    bool IsMyName(const char* field) const;
    bool SameTops(const GameMessage& state) const;

    std::string name;
    GameMessage table;
    bool tableKnown;
    bool myTurn;
    bool rangOnThisFive;
    bool nearFive;
    bool newFive;
    bool misread;
    bool amongComputers;
    bool flipUnanswered;
    bool ringUnanswered;
    BotRinger ringer;
    bool peopleSeeNewFive;
    bool entered;
    bool stopped;
    int registered;
    CardLedger ledger;
};
