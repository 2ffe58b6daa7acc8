/*
 * Keeps the joined connections in a circular, doubly linked ring whose order is the seating: the
 * first TABLE_SEATS records from `head` are at the table and the rest wait. The ring has no null
 * end, so walks are bounded by `count`. A lost connection either gives up its record through
 * RemoveSeat or leaves it in place under AWAY_SOCKET until TakeBack gives it a socket again.
 * Unlink frees the record and its cards, so whatever points at it must be moved on first.
 */
#include "server/player_registry.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/console/console.h"
#include "server/game_table.h"
#include "text/cp949.h"

void KeepWholeName(char* nameField) {
    size_t length = FieldLength(nameField, NAME_SIZE);
    // The limit of NAME_SIZE - 1 leaves room for a terminator. A field filled with 128 two-byte
    // characters has length 256; the limit is 255, so 254 bytes are kept and the last two cleared.
    size_t kept = cp949::WholeCharactersWithin(nameField, length, std::min(length, NAME_SIZE - 1));
    std::memset(nameField + kept, 0, NAME_SIZE - kept);
}

// A new record links to itself, already a valid ring of one, so AddPlayer has nothing to join up
// for the first player.
PlayerRecord::PlayerRecord(const char* nameField, SocketHandle playerSocket)
    : wins(0), losses(0), handCount(0), active(true), dealt(false), away(false), present(false), socket(playerSocket), address(0), leaveTold(false), hand(nullptr), faceUp(nullptr),
      prev(this), next(this) {
    CopyField(name, NAME_SIZE, nameField, NAME_SIZE);
    KeepWholeName(name);
}

PlayerRecord::~PlayerRecord() {
    DestroyCards(hand);
    DestroyCards(faceUp);
}

PlayerRegistry::PlayerRegistry() : tail(nullptr), head(nullptr), count(0), waitingPerAddress(WAITING_SEATS) {}

// Only a process exit gets here; no session is left to close its connection,
// and no turn to pass on: the table has gone before the registry.
PlayerRegistry::~PlayerRegistry() {
    while (count > 0) {
        // Copied out because Unlink frees the record it came from. All records sharing the socket
        // go before the close, so it is closed once.
        SocketHandle socket = head->socket;
        NetShutdown(socket);
        while (PlayerRecord* record = FindPlayer(socket)) Unlink(record);
        NetClose(socket);
    }
}

bool PlayerRegistry::AddPlayer(const char* nameField, SocketHandle socket) {
    PlayerRecord* record = new (std::nothrow) PlayerRecord(nameField, socket);
    if (record == nullptr) {
        StandardConsole().WriteLine("에러 : 클라이언트 링크드 리스트 생성을 실패했습니다");
        return false;
    }
    // Neither room nor a duplicate socket is checked here. The record goes between `tail` and
    // `head`, which keeps the ring closed.
    if (count > 0) {
        record->prev = tail;
        record->next = head;
        tail->next = record;
        head->prev = record;
    } else {
        head = record;
    }
    tail = record;
    ++count;
    return true;
}

bool PlayerRegistry::RemovePlayer(SocketHandle socket, GameTable& table) {
    if (count == 0) return false;
    PlayerRecord* record = FindPlayer(socket);
    if (record == nullptr) {
        StandardConsole().WriteLine("에러 : 삭제할 클라이언트를 찾을수 없습니다");
        return false;
    }
    // A connection that joined twice holds several records; none may stay.
    do {
        // The record is freed here, so the next one is searched for afresh from `head`, not
        // reached through its `next`.
        RemoveSeat(record, table);
    } while ((record = FindPlayer(socket)) != nullptr);
    return true;
}

// Everyone behind the removed record moves up one place, so taking out a seated player brings the
// first waiting one to the table.
void PlayerRegistry::Unlink(PlayerRecord* record) {
    if (count == 1) {
        head = nullptr;
        tail = nullptr;
    } else {
        record->prev->next = record->next;
        record->next->prev = record->prev;
        if (record == head) head = record->next;
        if (record == tail) tail = record->prev;
    }
    --count;
    delete record;
}

int32_t PlayerRegistry::GetCount() const { return count; }

int32_t PlayerRegistry::CountShown() const {
    int32_t shown = 0;
    PlayerRecord* record = head;
    for (int32_t i = 0; i < count; ++i, record = record->next) {
        if (!record->leaveTold) ++shown;
    }
    return shown;
}

PlayerRecord* PlayerRegistry::GetHead() const { return head; }

PlayerRecord* PlayerRegistry::FindPlayer(SocketHandle socket) const {
    PlayerRecord* record = head;
    for (int32_t i = 0; i < count; ++i, record = record->next) {
        if (record->socket == socket) return record;
    }
    return nullptr;
}

PlayerRecord* PlayerRegistry::FindByName(const char* nameField) const {
    PlayerRecord* record = head;
    for (int32_t i = 0; i < count; ++i, record = record->next) {
        if (FieldsEqual(record->name, NAME_SIZE, nameField, NAME_SIZE)) return record;
    }
    return nullptr;
}

PlayerRecord* PlayerRegistry::FindAwaySeat() const {
    PlayerRecord* record = head;
    for (int32_t i = 0; i < count; ++i, record = record->next) {
        if (record->away) return record;
    }
    return nullptr;
}

// The old socket number is lost here; a caller that still has to close the connection needs its
// own copy.
void PlayerRegistry::KeepAway(PlayerRecord* record) {
    record->away = true;
    record->socket = AWAY_SOCKET;
}

void PlayerRegistry::KeepOutSeat(PlayerRecord* record) {
    KeepAway(record);
    record->leaveTold = true;
}

void PlayerRegistry::TakeBack(PlayerRecord* record, SocketHandle socket) {
    record->away = false;
    record->leaveTold = false;
    record->socket = socket;
}

// The turn is passed while the record is still linked, since its successor is found through the
// ring; afterwards the table would point at freed memory.
void PlayerRegistry::RemoveSeat(PlayerRecord* record, GameTable& table) {
    table.PassTurnFrom(record);
    Unlink(record);
}

bool PlayerRegistry::HasRoom() const { return count < TABLE_SEATS + WAITING_SEATS; }

void PlayerRegistry::LimitWaitingPerAddress(int32_t places) { waitingPerAddress = places; }

// The limit counts only once the table is full. With a limit of 2, an address with two waiting
// players is then refused, though its seated players are not counted. The overall limit is
// HasRoom's to check.
bool PlayerRegistry::HasRoomFrom(uint32_t address) const {
    std::vector<PlayerRecord*> waiting = Waiting();
    auto held = std::count_if(waiting.begin(), waiting.end(),
                              [address](const PlayerRecord* record) { return record->address == address; });
    return count < TABLE_SEATS || held < waitingPerAddress;
}

bool PlayerRegistry::IsActive(SocketHandle socket) const {
    PlayerRecord* record = FindPlayer(socket);
    return record != nullptr && record->active && record->dealt;
}

bool PlayerRegistry::TableIsFull() const { return count >= TABLE_SEATS; }

bool PlayerRegistry::HoldsTableSeat(SocketHandle socket) const {
    PlayerRecord* record = head;
    // `seat < count` also keeps an empty ring's null `head` from being read.
    for (int32_t seat = 0; seat < count && seat < TABLE_SEATS; ++seat, record = record->next) {
        if (record->socket == socket) return true;
    }
    return false;
}

std::vector<PlayerRecord*> PlayerRegistry::Waiting() const {
    std::vector<PlayerRecord*> waiting;
    PlayerRecord* record = head;
    for (int32_t place = 0; place < count; ++place, record = record->next) {
        if (place >= TABLE_SEATS) waiting.push_back(record);
    }
    return waiting;
}

void PlayerRegistry::LinePresentFirst() {
    std::vector<PlayerRecord*> line = Waiting();
    std::stable_partition(line.begin(), line.end(), [](const PlayerRecord* record) { return record->present; });
    // Moving every waiting record to the end in the new order rebuilds the line behind the seats.
    // With A absent and B and C present, A B C becomes A C B, then A B C, then B C A.
    for (PlayerRecord* record : line) MoveToEnd(record);
}

void PlayerRegistry::MoveToEnd(PlayerRecord* record) {
    // Relinking the tail behind itself would break the ring.
    if (record == tail) return;
    record->prev->next = record->next;
    record->next->prev = record->prev;
    if (record == head) head = record->next;
    record->prev = tail;
    record->next = head;
    tail->next = record;
    head->prev = record;
    tail = record;
}
