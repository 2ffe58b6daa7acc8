// What happened at the table, as far as the client has seen it: whose turn
// it is, who sat down before the first deal (those seen entering, or the
// seats a hosting server told on the own entry), who is out of this game, who
// rang last and how it went, and who won the last game. The fixed table
// shows it beside the cards; the messages keep the plain console's lines.
#pragma once

#include <string>
#include <vector>

#include "shared/game_message.h"

class TableNews {
public:
    // Every message from the server, in arrival order.
    void Note(const GameMessage& message);

    const std::string& TurnName() const { return turnName; }
    bool IsOut(const char* name) const;
    // Before the first deal seen: the seats, in their order.
    bool Dealt() const { return dealt; }
    const std::vector<std::string>& Roster() const { return roster; }
    int PlayerCount() const { return playerCount; }
    // The last ring: the ringer's name, and the server's verdict once it came
    // (empty before).
    const std::string& Ringer() const { return ringer; }
    const std::string& Verdict() const { return verdict; }
    const std::string& Winner() const { return winner; }

private:
    void NoteNotice(const std::string& text);
    void NoteEntered(const char* name);
    void NoteSeatsTold(const GameMessage& seats);
    void NoteLeft(const char* name);
    void NoteOut(const std::string& name);

    std::string turnName;
    std::vector<std::string> roster;
    std::vector<std::string> out;
    int playerCount = 0;
    bool dealt = false;
    std::string ringer;
    std::string verdict;
    bool verdictDue = false;
    std::string winner;
};
