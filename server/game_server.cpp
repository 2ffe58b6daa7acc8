/*
 * Turns accepted sockets into sessions, sends the table's records to the players, and makes each
 * lost connection end in one departure. AcceptOne starts a session thread. A received record
 * passes ReceiveFrom without the lock, then StillConnected under a Guard. Sending looks up the
 * socket's Connection in one map and never removes a player: a failure is only listed in
 * failedSends. SettleDepartures empties that list, at the latest when the Guard ends, and runs
 * Depart for each entry. The departed set keeps the cleanup from running twice, and
 * CloseConnection must come last because it forgets the number.
 */
#include "server/game_server.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/console/console.h"
#include "platform/thread/thread.h"
#include "server/client_session.h"
#include "server/globals.h"
#include "server/notice_text.h"
#include "server/send_flusher.h"
#include "server/server_console.h"
#include "shared/game_notices.h"

namespace {

constexpr std::chrono::seconds ACCEPT_RETRY_PAUSE{1};
// How often a waiting ring looks again whether the earlier records are in.
constexpr std::chrono::microseconds RING_ORDER_LOOK{100};
// Follows the player's name with nothing between, so it begins with the suffix that Korean
// attaches to a name.
const char* const SEAT_KEPT_NOTICE_END = "님의 연결이 끊어졌습니다. 돌아올 때까지 서버가 대신 카드를 뒤집습니다";

// The source bound is the size of the buffer in which KeepDealtSeat composes its notice,
// terminator included.
GameMessage MakeNotice(const char* text) {
    GameMessage notice = MakeMessage(MSG_NOTICE);
    CopyField(notice.text, TEXT_SIZE, text, NOTICE_LIMIT + 1);
    return notice;
}

}  // namespace

GameServer::GameServer()
    : sendQueueLimit(Connection::QUEUE_LIMIT_BYTES),
      chatPerSecond(FloodAllowance::DEFAULT_PER_SECOND),
      keepSeats(false),
      tellSeats(false),
      joinLimit(Connection::JOIN_LIMIT),
      wholeRecordLimit(Connection::WHOLE_RECORD_LIMIT),
      tableVersion(0),
      acceptStarved(false) {}

GameServer::~GameServer() = default;

// The count rises before the wait and falls once the lock is held, so the thread holding
// serverLock can see in QueueBroadcast that somebody is waiting. It is changed outside the lock,
// hence atomic.
GameServer::Guard::Guard() {
    ++gameServer.waitingForLock;
    gameServer.serverLock.Lock();
    --gameServer.waitingForLock;
}

// The departures need serverLock, so they run before it is released. This covers early returns
// too: no Guard leaves an entry in failedSends for the next holder to find.
GameServer::Guard::~Guard() {
    gameServer.SettleDepartures();
    gameServer.serverLock.Unlock();
}

// The answer describes only the moment of the attempt: another thread may take the lock as soon as
// this returns.
bool GameServer::Busy() {
    if (!serverLock.TryLock()) return true;
    serverLock.Unlock();
    return false;
}

// The wait in NetAccept happens without serverLock, so an idle listener holds up no session. From
// the admission on the lock is held, so that a new session's first Guard waits until this call has
// finished with the socket.
SocketHandle GameServer::AcceptOne() {
    if (serviceType != SERVICE_SERVER) {
        PrintWrongServiceType();
        return 0;
    }
    SocketHandle accepted = NetAccept(socket, address);
    if (accepted == INVALID_SOCKET_HANDLE) {
        int errorNumber = LastSocketError();
        // Out of descriptors the connection stays queued and the next accept
        // fails at once again: a pause instead of a processor, and one error
        // line for the whole run of failures instead of a console full of them.
        // Other failures cost that one attempt only.
        bool outOfResources = NetIsOutOfResources(errorNumber);
        // Three accepts in a row that fail for lack of descriptors print one line: the first finds
        // acceptStarved false, the next two find it true. A success or a different error clears
        // the flag, so a later shortage is told again.
        if (!outOfResources || !acceptStarved) PrintSocketError(errorNumber);
        acceptStarved = outOfResources;
        if (outOfResources) std::this_thread::sleep_for(ACCEPT_RETRY_PAUSE);
        return 0;
    }
    acceptStarved = false;
    Guard guard;
    if (gameTable.IsInGame() && !keepSeats) {
        StandardConsole().WriteLine("알림 : 게임 진행중에 클라이언트 접속할수 없습니다");
        NetClose(accepted);
        return 0;
    }
    if (!AdmitsConnection(accepted, address.ipv4)) {
        NetClose(accepted);
        return 0;
    }
    if (!StartDetachedThread(ClientSession, accepted)) {
        // Read first, because the cleanup calls below could replace the error number.
        int errorNumber = LastThreadStartError();
        // No session exists to call CloseConnection, so the place counted by AdmitsConnection is
        // given back here.
        counts.Forget(accepted);
        NetClose(accepted);
        PrintSocketError(errorNumber);
        return 0;
    }
    return accepted;
}

// Admit counts the connection as well as judging it, so an admitted socket needs a matching
// Forget. A refusal only prints its line here; closing the socket is left to AcceptOne.
bool GameServer::AdmitsConnection(SocketHandle socket, uint32_t address) {
    switch (counts.Admit(socket, address)) {
        case ConnectionCounts::ADDRESS_FULL:
            StandardConsole().WriteLine("알림 : 한 주소에서 접속이 너무 많아 접속할수 없습니다");
            return false;
        case ConnectionCounts::UNJOINED_FULL:
            StandardConsole().WriteLine("알림 : 입장하지 않은 접속이 너무 많아 접속할수 없습니다");
            return false;
        default:
            return true;
    }
}

void GameServer::PrintRoster() {
    Console& console = StandardConsole();
    console.Write("알림 : 인원 : ");
    console.WriteDecimal(playerRegistry.CountShown());
    console.Write(" 명 / 플레이어 : ");
    // The records form a ring without a null end, so this walk and the others in this file are
    // bounded by GetCount.
    PlayerRecord* player = playerRegistry.GetHead();
    for (int32_t i = 0; i < playerRegistry.GetCount(); ++i, player = player->next) {
        // This seat's leave has been announced already; its record remains in the ring only for
        // the running game.
        if (player->leaveTold) continue;
        console.WritePeer(player->name, NAME_SIZE);
        console.Write(" ");
    }
    console.WriteLine("");
}

// The session gets its own share of the Connection, so the object outlives its removal from the
// map for as long as the session holds it.
std::shared_ptr<Connection> GameServer::OpenConnection(SocketHandle socket) { return HeldConnection(socket); }

std::shared_ptr<Connection>& GameServer::HeldConnection(SocketHandle socket) {
    // A number is forgotten when its session closes it, so what is found here
    // is this connection's own: a send that reached it before its session
    // started (a notice, a failure) is kept.
    std::shared_ptr<Connection>& connection = connections[socket];
    // The lookup above inserts an empty pointer for an unknown number, which is filled at once.
    // The returned reference stays valid while other sockets are added, until this entry is erased
    // in CloseConnection.
    if (connection == nullptr) connection = NewConnection(socket);
    return connection;
}

// The join is noted twice: in the counts that AdmitsConnection consults, and in the Connection
// itself, where ReceiveFrom reads it without serverLock.
void GameServer::NoteJoined(SocketHandle socket) {
    counts.NoteJoined(socket);
    ConnectionFor(socket).MarkJoined();
}

// The system may give a closed number to the next connection, so what is kept under it has to go.
// A number left in departed would make MarkDeparted refuse the newcomer's own departure, and its
// player would never be removed.
void GameServer::CloseConnection(SocketHandle socket) {
    counts.Forget(socket);
    relayBudget.Forget(socket);
    departed.erase(socket);
    auto found = connections.find(socket);
    if (found == connections.end()) return;
    // Closed explicitly rather than by the last release: a relay's Unwritten list may still share
    // this Connection.
    found->second->Close();
    connections.erase(found);
}

// Every send of a broadcast comes here: the connection is lent, not shared,
// so that no count of its holders changes on the way.
Connection& GameServer::ConnectionFor(SocketHandle socket) { return *HeldConnection(socket); }

std::shared_ptr<Connection> GameServer::NewConnection(SocketHandle socket) {
    Connection::Limits limits;
    limits.queueBytes = sendQueueLimit;
    limits.join = joinLimit;
    limits.wholeRecord = wholeRecordLimit;
    return std::make_shared<Connection>(socket, TheSendFlusher(), limits);
}

// A failure is noted, not acted on, so the caller may go on walking the registry: no record is
// removed from under it.
bool GameServer::SendTo(SocketHandle socket, const GameMessage& message, FailureLine line) {
    // An away seat hears nothing and fails nothing.
    if (socket == AWAY_SOCKET) return true;
    if (ConnectionFor(socket).Send(message)) return true;
    NoteFailedSend(socket, line);
    return false;
}

// A connection has at most one entry, which adds up the lines it owes. A failed broadcast begins
// it with 1, a second broadcast leaves it at 1, and a failed notice then makes it 2. Once the
// connection has departed no entry is made, since nothing would be left to run; a notice's line is
// printed at once instead.
void GameServer::NoteFailedSend(SocketHandle socket, FailureLine line) {
    if (HasDeparted(socket)) {
        if (line == FailureLine::EACH_TIME) PrintTransferFailure(socket);
        return;
    }
    auto found = std::find_if(failedSends.begin(), failedSends.end(),
                              [socket](const FailedSend& failed) { return failed.socket == socket; });
    if (found == failedSends.end()) {
        failedSends.push_back(FailedSend{socket, line == FailureLine::NONE ? 0 : 1});
    } else if (line == FailureLine::EACH_TIME) {
        ++found->failureLines;
    }
}

// Taking the entry out is what lets the loop in SettleDepartures advance. A connection that ended
// without a failed send has no entry and owes 0 lines.
int GameServer::TakeFailedSend(SocketHandle socket) {
    auto found = std::find_if(failedSends.begin(), failedSends.end(),
                              [socket](const FailedSend& failed) { return failed.socket == socket; });
    if (found == failedSends.end()) return 0;
    int lines = found->failureLines;
    failedSends.erase(found);
    return lines;
}

void GameServer::SettleDepartures() {
    // The front is read afresh each time, because Depart can both add entries and remove others
    // through its nested call. The loop ends because Depart takes out its own entry and a departed
    // socket gets no new one.
    while (!failedSends.empty()) {
        SocketHandle socket = failedSends.front().socket;
        Depart(socket, ConnectionFor(socket).FailureError());
    }
}

// The entry is taken before the cleanup, so that the nested SettleDepartures does not meet this
// socket again. If the notice of A's departure fails B, B leaves and its lines are printed before
// A's. For a socket already departed the cleanup does nothing, but lines still owed are printed.
void GameServer::Depart(SocketHandle socket, int errorNumber) {
    int failureLines = TakeFailedSend(socket);
    CleanUpConnection(socket, errorNumber);
    // Whom the departure's own notices failed leaves within it.
    SettleDepartures();
    for (int line = 0; line < failureLines; ++line) PrintTransferFailure(socket);
}

// An admitted record is returned without DoneWithRecord; only a refused one is finished here,
// before the next is read. The error is 0 on success, the receive's own error when the connection
// ends, and the aborted error when the sender has used up its allowance.
bool GameServer::ReceiveFrom(Connection& connection, GameMessage& message, FloodAllowance& allowance,
                             int& errorNumber) {
    errorNumber = 0;
    // A flood, and whatever the sender may not send, is dropped here, before
    // it costs the table a lock.
    while (connection.Receive(message)) {
        if (allowance.Admit(message.type, {connection.HasJoined(), tableVersion.load()})) return true;
        connection.DoneWithRecord();
        if (allowance.Exhausted()) {
            errorNumber = NetAbortedError();
            return false;
        }
    }
    errorNumber = connection.ReceiveError();
    return false;
}

// The Guard lives in an inner block so that serverLock is free during the sleep; otherwise the
// earlier record could not be handled. The first look comes before the deadline is tested. With 50
// ms and pauses of 100 microseconds there are at most about 500 looks, after which the ring goes
// ahead without any sign of the timeout.
void GameServer::LetEarlierRecordsGoFirst(Connection& ring) {
    auto deadline = std::chrono::steady_clock::now() + RING_ORDER_WAIT;
    do {
        {
            Guard guard;
            if (!HasEarlierRecord(ring)) return;
        }
        std::this_thread::sleep_for(RING_ORDER_LOOK);
    } while (std::chrono::steady_clock::now() < deadline);
}

bool GameServer::HasEarlierRecord(Connection& ring) {
    PlayerRecord* player = playerRegistry.GetHead();
    for (int32_t seen = 0; seen < playerRegistry.GetCount(); ++seen, player = player->next) {
        if (player->socket == ring.Socket() || player->socket == AWAY_SOCKET) continue;
        // Looked up with find, not HeldConnection, so that asking does not create a Connection for
        // a socket that has none.
        auto found = connections.find(player->socket);
        if (found != connections.end() && found->second->HasRecordBefore(ring.ArrivedAt())) return true;
    }
    return false;
}

// A failure on the connection outweighs a record that has arrived: the record is dropped and the
// failure's error reported. If another thread's handling already ran the departure, Depart skips
// the cleanup and the session is still told to stop.
bool GameServer::StillConnected(Connection& connection, bool received, int& errorNumber) {
    if (connection.HasFailed()) {
        received = false;
        errorNumber = connection.FailureError();
    }
    if (received && !HasDeparted(connection.Socket())) return true;
    Depart(connection.Socket(), errorNumber);
    return false;
}

bool GameServer::MarkDeparted(SocketHandle socket) { return departed.insert(socket).second; }

bool GameServer::HasDeparted(SocketHandle socket) const { return departed.count(socket) > 0; }

// Has four outcomes: a player without cards in a running game is simply removed, a dealt seat is
// kept, a seat between deals is removed, and without keepSeats the game ends for everybody.
// FindPlayer may give null, so `seat` is used only after HoldsTableSeat has held.
void GameServer::CleanUpConnection(SocketHandle socket, int errorNumber) {
    if (!MarkDeparted(socket)) return;
    PrintDepartureError(errorNumber);
    // Only a player at the table stops its game: a connection that never
    // joined, or a player waiting for the next table, holds no cards in it.
    PlayerRecord* seat = playerRegistry.FindPlayer(socket);
    if (playerRegistry.HoldsTableSeat(socket)) ++tableVersion;
    if (!playerRegistry.HoldsTableSeat(socket) || !gameTable.IsInGame()) {
        playerRegistry.RemovePlayer(socket, gameTable);
    } else if (keepSeats && seat->dealt) {
        KeepDealtSeat(seat);
        if (gameTable.IsInGame() && !gameTable.HasPlayerPresent()) StopAbandonedGame();
    } else if (keepSeats) {
        // Between the last game's end and the next deal: no cards to keep.
        playerRegistry.RemovePlayer(socket, gameTable);
    } else {
        // The order matters: ClearAll reaches the players through the ring and must still find the
        // one leaving, to free the cards. The notice comes after the removal, so it is not sent to
        // the lost connection.
        gameTable.Stop();
        gameTable.ClearAll();
        playerRegistry.RemovePlayer(socket, gameTable);
        BroadcastNotice(GAME_STOPPED_NOTICE);
    }
    // Its session wakes up from its receive and leaves.
    NetShutdown(socket);
}

void GameServer::KeepDealtSeat(PlayerRecord* seat) {
    // Out of the game already, the player holds nothing the others wait
    // for: the session tells the leave as any other, and the seat stays for
    // the game's walks alone.
    if (!seat->active) {
        // departuresTold is left alone on this path, so DepartureNeedsTelling has the session
        // announce the leave.
        playerRegistry.KeepOutSeat(seat);
        return;
    }
    // Noted while the seat still has its connection's number; an away seat carries AWAY_SOCKET
    // instead.
    departuresTold.insert(seat->socket);
    playerRegistry.KeepAway(seat);
    char notice[NOTICE_LIMIT + 1];
    NoticeText(notice).AddField(seat->name, NAME_SIZE).Add(SEAT_KEPT_NOTICE_END);
    // Sent once the seat is away, so the broadcast passes over the connection that was just lost.
    BroadcastNotice(notice);
}

// Nobody is left to play it: the server would only flip for the away seats
// while players waiting for the next game wait on.
void GameServer::StopAbandonedGame() {
    // The away seats go last, because ClearAll has to find them in the ring to free their cards.
    gameTable.Stop();
    gameTable.ClearAll();
    BroadcastNotice(GAME_STOPPED_NOTICE);
    RemoveAwaySeats();
}

void GameServer::RemoveAwaySeats() {
    // Searched from the start each time, since a removal changes the ring. The name and the told
    // flag are copied first because the record goes with the seat, and a seat whose leave was told
    // goes silently.
    while (PlayerRecord* seat = playerRegistry.FindAwaySeat()) {
        char name[NAME_SIZE];
        CopyField(name, NAME_SIZE, seat->name, NAME_SIZE);
        bool told = seat->leaveTold;
        playerRegistry.RemoveSeat(seat, gameTable);
        if (!told) AnnounceDeparture(name);
    }
}

// Marking the socket departed first means that when the session wakes and calls Depart, the
// cleanup is skipped and the player is not removed twice.
void GameServer::DismissPlayer(SocketHandle socket) {
    if (!MarkDeparted(socket)) return;
    departuresTold.insert(socket);
    char name[NAME_SIZE];
    PlayerRecord* player = playerRegistry.FindPlayer(socket);
    if (player == nullptr) return;
    CopyField(name, NAME_SIZE, player->name, NAME_SIZE);
    // Its session wakes up from its receive and closes the connection.
    NetShutdown(socket);
    // Removed before the announcement, so that the count and roster no longer include this player
    // and MSG_LEFT is not sent to them.
    playerRegistry.RemovePlayer(socket, gameTable);
    AnnounceDeparture(name);
}

// Asking uses up the mark: a second question about the same socket would answer true. Ask once per
// departure; this also leaves the number unmarked for its next connection.
bool GameServer::DepartureNeedsTelling(SocketHandle socket) { return departuresTold.erase(socket) == 0; }

// The record must be gone already for the count to be right, so `name` has to be the caller's copy
// and not point into it.
void GameServer::AnnounceDeparture(const char* name) {
    GameMessage left = MakeMessage(MSG_LEFT);
    left.playerCount = playerRegistry.CountShown();
    CopyField(left.name, NAME_SIZE, name, NAME_SIZE);
    PrintRoster();
    Broadcast(left);
}

void GameServer::Broadcast(const GameMessage& message) {
    PlayerRecord* player = playerRegistry.GetHead();
    for (int32_t sent = 0; sent < playerRegistry.GetCount(); ++sent, player = player->next) {
        SendTo(player->socket, message, FailureLine::ONCE);
    }
}

// False does not mean that nothing is waiting: if one of three queues refuses the record, the
// other two are in `unwritten` and still have to be written. The list holds shares, so a
// Connection closed after the lock is released still exists for WriteRelayed.
bool GameServer::QueueBroadcast(const GameMessage& message, Unwritten& unwritten) {
    if (waitingForLock == 0) {
        Broadcast(message);
        return false;
    }
    bool allWait = true;
    // One unchangeable copy serves all the queues, and it stays alive after the caller's message
    // is gone.
    Connection::SharedRecord copy = std::make_shared<const GameMessage>(message);
    PlayerRecord* player = playerRegistry.GetHead();
    for (int32_t sent = 0; sent < playerRegistry.GetCount(); ++sent, player = player->next) {
        // This path bypasses SendTo and its away check; without this line HeldConnection would
        // create a Connection for AWAY_SOCKET.
        if (player->socket == AWAY_SOCKET) continue;
        std::shared_ptr<Connection>& connection = HeldConnection(player->socket);
        if (connection->Queue(copy)) {
            unwritten.push_back(connection);
        } else {
            NoteFailedSend(player->socket, FailureLine::ONCE);
            allWait = false;
        }
    }
    return allWait;
}

// Failures are only collected, since failedSends may not be touched without serverLock;
// DepartFailedRelays enters them afterwards.
GameServer::Unwritten GameServer::WriteRelayed(Unwritten& unwritten) {
    Unwritten failed;
    for (const std::shared_ptr<Connection>& connection : unwritten) {
        if (!connection->WriteNow()) failed.push_back(connection);
    }
    unwritten.clear();
    return failed;
}

void GameServer::DepartFailedRelays(const Unwritten& failed) {
    // The usual case, no failure, costs no lock. Otherwise the entries noted below become
    // departures when the Guard ends.
    if (failed.empty()) return;
    Guard guard;
    for (const std::shared_ptr<Connection>& connection : failed) {
        // Only while the number is still this connection's.
        auto found = connections.find(connection->Socket());
        if (found != connections.end() && found->second == connection) {
            NoteFailedSend(connection->Socket(), FailureLine::ONCE);
        }
    }
}

void GameServer::BroadcastNotice(const char* text) { Broadcast(MakeNotice(text)); }

bool GameServer::MayRelayChat(SocketHandle sender) {
    return relayBudget.Admit(sender, playerRegistry.GetCount(), chatPerSecond, RelayBudget::Clock::now());
}

bool GameServer::SendNotice(SocketHandle socket, const char* text) {
    return SendTo(socket, MakeNotice(text), FailureLine::EACH_TIME);
}

void GameServer::BroadcastState() {
    // Raised before the snapshot goes out: a player who rings as soon as it arrives must not be
    // measured against the old version.
    ++tableVersion;
    BroadcastScoreBoard();
}

void GameServer::BroadcastScoreBoard() { Broadcast(MakeState()); }

void GameServer::SendState(SocketHandle socket) { SendTo(socket, MakeState(), FailureLine::NONE); }

void GameServer::TellSeats(SocketHandle socket) {
    GameMessage seats = MakeState();
    MarkAsSeatsTold(seats, playerRegistry.CountShown());
    SendTo(socket, seats, FailureLine::NONE);
}

// A hand goes out as a number only, and of the face-up pile just the top card, so no client learns
// a hidden card. Players beyond SNAPSHOT_SLOTS are left out, and an empty pile keeps the card
// fields MakeMessage gave.
GameMessage GameServer::MakeState() {
    GameMessage state = MakeMessage(MSG_STATE);
    PlayerRecord* player = playerRegistry.GetHead();
    for (int32_t slot = 0; slot < playerRegistry.GetCount() && slot < SNAPSHOT_SLOTS; ++slot, player = player->next) {
        PlayerSnapshot& snapshot = state.players[slot];
        CopyField(snapshot.name, NAME_SIZE, player->name, NAME_SIZE);
        snapshot.wins = player->wins;
        snapshot.losses = player->losses;
        snapshot.handCount = player->handCount;
        if (player->faceUp != nullptr) {
            snapshot.topFruit = player->faceUp->fruit;
            snapshot.topCount = player->faceUp->count;
        }
    }
    return state;
}
