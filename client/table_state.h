// What the client's threads share about the table, under one lock: the last
// snapshot, the player's name, what the client has seen of the table, the
// player's standing with the server and the own chat lines still to come
// back. The receiver writes most of it; the keyboard's side reads it for
// the player's records and the table picture.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "client/own_chat_echoes.h"
#include "client/table_marks.h"
#include "client/table_news.h"
#include "client/table_renderer.h"
#include "shared/game_message.h"

class FixedAreaText;

class TableState {
public:
    // How a snapshot is drawn where there is no fixed area.
    using PictureDrawing = void (*)(const GameMessage& snapshot);
    explicit TableState(PictureDrawing drawPicture = ShowTable);

    void StoreState(const GameMessage& message);
    // The player's name, typed; the server waits for no other now.
    void TakeName(const char* name);
    // The server refused the name and keeps the connection for another.
    bool NameWanted();
    // A record from the player: the own name in it, `text` (chat only) too.
    // A chat line the laid-out screen shows at once is not shown again
    // when it comes back.
    GameMessage PlayerRecord(MessageType type, const char* text);

    // Draws the table from a copy of the last snapshot: in the console's
    // fixed area where it has one, else as a picture that scrolls with
    // everything else.
    void ShowLastState();
    // A snapshot drawn where it comes among the messages; nothing where the
    // fixed area shows the table.
    void ShowArrivedState(const GameMessage& snapshot);
    // The fixed area drawn again, where there is one.
    void RedrawFixedTable();
    // Returns once the bell's mark or the countdown's has changed its face,
    // or a message has set one going; the fixed area is then due again.
    void WaitForMarkChange();

    // A message as it arrives, before it is shown: what the table shows of
    // it changes at once. False for the own chat line coming back, which
    // the laid-out screen has shown already, and for the seats told on the
    // own entry, which only the table in place shows: the scrolling console
    // prints what it printed before hosting servers told them.
    bool TakeArrival(const GameMessage& message);
    // Whether a shown notice asks for the name again.
    bool AsksForNameAgain(const GameMessage& notice);

    // The own MSG_ENTERED has come: the player had a seat.
    bool Seated();
    // The notice of a server that closes before any seat; empty without one.
    std::string TurnedAwayWhy();

private:
    void NoteJoinNotice(const char* text);
    // A copy of the fixed table as it stands now.
    void ComposeLastState(FixedAreaText& text);

    const PictureDrawing drawPicture;
    // One drawing at a time, each copied when its turn comes, so that an
    // older table never lands over or after a newer one. Taken before
    // `lock`, never inside it.
    std::mutex drawing;
    std::mutex lock;
    std::condition_variable marksSet;
    TableMarks marks;
    GameMessage lastState;
    char myName[NAME_SIZE];
    TableNews news;
    bool seated = false;
    bool nameWanted = false;
    std::string turnedAwayWhy;
    OwnChatEchoes ownChats;
};

extern TableState tableState;
