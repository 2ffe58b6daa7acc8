/*
 * Holds what the client's threads share about the table and draws it. An arriving message goes
 * through TakeArrival, which updates the shared fields under `lock` and then redraws the fixed
 * area. Drawing works on copies made under `lock`, so that output does not hold up the other
 * threads' access to the state. Where both mutexes are needed, `drawing` is taken first; the
 * reverse order could deadlock.
 */
#include "client/table_state.h"

#include <cstring>

#include "client/fixed_table.h"
#include "client/table_renderer.h"
#include "platform/console/console.h"
#include "platform/screen/fixed_area_text.h"
#include "shared/join_notices.h"

namespace {

std::string TextOfField(const char* field) { return std::string(field, FieldLength(field, TEXT_SIZE)); }

}  // namespace

TableState::TableState(PictureDrawing drawPicture) : drawPicture(drawPicture) {
    std::memset(&lastState, 0, sizeof(lastState));
    std::memset(myName, 0, sizeof(myName));
}

void TableState::StoreState(const GameMessage& message) {
    std::lock_guard<std::mutex> guard(lock);
    lastState = message;
}

void TableState::TakeName(const char* name) {
    std::lock_guard<std::mutex> guard(lock);
    CopyField(myName, NAME_SIZE, name, TEXT_SIZE);
    nameWanted = false;
}

bool TableState::NameWanted() {
    std::lock_guard<std::mutex> guard(lock);
    return nameWanted;
}

GameMessage TableState::PlayerRecord(MessageType type, const char* text) {
    GameMessage message = MakeMessage(type);
    std::lock_guard<std::mutex> guard(lock);
    CopyField(message.name, NAME_SIZE, myName, NAME_SIZE);
    if (text != nullptr) CopyField(message.text, TEXT_SIZE, text, TEXT_SIZE);
    // Noted from the record's own field, the text as it will be sent, so that TakeArrival can
    // recognise the line when it comes back. Without a fixed area nothing is noted.
    if (type == MSG_CHAT && StandardConsole().HasFixedArea()) ownChats.Shown(message.text);
    return message;
}

void TableState::ShowLastState() {
    Console& console = StandardConsole();
    if (console.HasFixedArea()) {
        RedrawFixedTable();
        return;
    }
    std::lock_guard<std::mutex> drawingGuard(drawing);
    GameMessage copy;
    {
        // Copied only once `drawing` is held, so a thread that had to wait its turn draws the
        // newest snapshot.
        std::lock_guard<std::mutex> guard(lock);
        copy = lastState;
    }
    drawPicture(copy);
}

void TableState::ShowArrivedState(const GameMessage& snapshot) {
    if (StandardConsole().HasFixedArea()) return;
    std::lock_guard<std::mutex> drawingGuard(drawing);
    drawPicture(snapshot);
}

// Never the scrolling picture: the mark ticks must not print one into a
// window just grown too small.
void TableState::RedrawFixedTable() {
    Console& console = StandardConsole();
    if (!console.HasFixedArea()) return;
    std::lock_guard<std::mutex> guard(drawing);
    FixedAreaText text;
    ComposeLastState(text);
    console.ShowFixedArea(text);
}

void TableState::ComposeLastState(FixedAreaText& text) {
    GameMessage copy;
    char ownName[NAME_SIZE];
    TableNews newsCopy;
    TableMarks::Face face;
    {
        // One hold of the lock for all four, so the snapshot, the name, the news and the marks
        // belong to the same moment.
        std::lock_guard<std::mutex> guard(lock);
        copy = lastState;
        std::memcpy(ownName, myName, NAME_SIZE);
        newsCopy = news;
        face = marks.FaceAt(TableMarks::Clock::now());
    }
    ComposeFixedTable(copy, ownName, newsCopy, face, text);
}

void TableState::WaitForMarkChange() {
    std::unique_lock<std::mutex> guard(lock);
    TableMarks::Clock::time_point change;
    // Asked under the lock that TakeArrival sets marks under, so a mark set between two calls is
    // still found here while it runs. Both waits can also wake without cause, so a return means
    // only that a redraw may be due.
    if (marks.NextChange(TableMarks::Clock::now(), change))
        marksSet.wait_until(guard, change);
    else
        marksSet.wait(guard);
}

bool TableState::TakeArrival(const GameMessage& message) {
    bool shown = true;
    {
        std::lock_guard<std::mutex> guard(lock);
        news.Note(message);
        marks.Note(message, TableMarks::Clock::now());
        // Wakes WaitForMarkChange, which may be waiting without a time limit or for a later change
        // than the new mark brings.
        if (message.type == MSG_BELL || message.type == MSG_NEW_GAME) marksSet.notify_all();
        if (message.type == MSG_STATE) lastState = message;
        if (message.type == MSG_ENTERED && FieldsEqual(message.name, NAME_SIZE, myName, NAME_SIZE)) seated = true;
        // Once seated, notices no longer count as answers to the join, so they can neither ask for
        // a name nor set a reason for being turned away.
        if (message.type == MSG_NOTICE && !seated) NoteJoinNotice(message.text);
        if (message.type == MSG_CHAT) shown = !ownChats.IsEcho(message, myName);
        // Only the showing is dropped; the seats were already stored as the last state above.
        if (IsSeatsTold(message)) shown = false;
    }
    // Called after the block has released `lock`, because the redraw takes `drawing` and then
    // `lock` itself.
    if (message.type != MSG_CHAT) RedrawFixedTable();  // chat changes nothing at the table
    return shown;
}

// Under the lock.
void TableState::NoteJoinNotice(const char* text) {
    std::string notice = TextOfField(text);
    if (AsksForAnotherName(notice.c_str())) nameWanted = true;
    if (TurnsAway(notice.c_str())) turnedAwayWhy = notice;
}

bool TableState::AsksForNameAgain(const GameMessage& notice) {
    std::lock_guard<std::mutex> guard(lock);
    // Both tests are needed: the text picks out the right notice, and nameWanted is already false
    // if a name was typed between the notice's arrival and its showing.
    return nameWanted && AsksForAnotherName(TextOfField(notice.text).c_str());
}

bool TableState::Seated() {
    std::lock_guard<std::mutex> guard(lock);
    return seated;
}

std::string TableState::TurnedAwayWhy() {
    std::lock_guard<std::mutex> guard(lock);
    return turnedAwayWhy;
}
