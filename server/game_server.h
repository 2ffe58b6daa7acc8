// The server's global object: the listening endpoint, serverLock, and every
// send and receive the server makes. A failed transfer ends that connection
// here, in one departure: a player at the table stops a running game for
// everybody (or, with --keep-seats, leaves the seat away); anyone else just
// leaves. A send that fails only marks its connection; its departure runs at
// the next safe point (SettleDepartures), never while a rule walks the table.
//
// serverLock guards everything the handling of a message touches: this
// object's connections and settings, the registry, the table, the turn clock
// and the computer seats. Only a Guard takes it. Lock order: serverLock
// first, then a Connection's lock, then the SendFlusher's; the console's
// own lock comes after any of them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/net/net.h"
#include "server/annotated_mutex.h"
#include "server/connection.h"
#include "server/connection_counts.h"
#include "server/flood_allowance.h"
#include "server/player_registry.h"
#include "server/relay_budget.h"
#include "shared/game_message.h"
#include "shared/socket_endpoint.h"

class GameServer;
// The one server (globals.cpp): every annotation names its lock through it.
extern GameServer gameServer;

class GameServer : public SocketEndpoint {
public:
    // serverLock held for one handling, or one look at the table: the
    // departures noticed meanwhile run before it is let go.
    class SCOPED_CAPABILITY Guard {
    public:
        Guard() ACQUIRE(gameServer.serverLock);
        ~Guard() RELEASE();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    // Far beyond a thread's wake-up on a loaded host, far below what a
    // person notices.
    static constexpr std::chrono::milliseconds RING_ORDER_WAIT{50};

    GameServer();
    ~GameServer() override;

    // serverLock, to name in annotations: it cannot be taken through this.
    const AnnotatedMutex& Lock() const RETURN_CAPABILITY(gameServer.serverLock) { return serverLock; }
    // Some thread holds serverLock now: for a watcher that waits until
    // nothing is being handled.
    bool Busy() EXCLUDES(gameServer.serverLock);

    // Waits for one connection and hands it to a session of its own, unless
    // it is turned away (a game runs without --keep-seats, or its address or
    // the connections not yet joined are at their limit). The socket handed
    // over, or 0 when none was; the session owns it from then on and may
    // already have closed it.
    SocketHandle AcceptOne() EXCLUDES(gameServer.serverLock);

    // A session's own connection, from its start until CloseConnection.
    std::shared_ptr<Connection> OpenConnection(SocketHandle socket) REQUIRES(gameServer.serverLock);
    void CloseConnection(SocketHandle socket) REQUIRES(gameServer.serverLock);
    // The connection has taken its seat: it is no longer one of those that
    // have not joined, and may send more than joins.
    void NoteJoined(SocketHandle socket) REQUIRES(gameServer.serverLock);

    void PrintRoster() REQUIRES(gameServer.serverLock);
    // Waits, without serverLock, for a whole message that the sender's
    // allowance admits. False when none will come; `errorNumber` says why.
    bool ReceiveFrom(Connection& connection, GameMessage& message, FloodAllowance& allowance, int& errorNumber)
        EXCLUDES(gameServer.serverLock);
    // The ring ReceiveFrom gave waits, without serverLock, while another
    // player at the table has a record that arrived before it: rings are
    // judged in the order the system received them, however late the
    // thread of the earlier one wakes up. At most RING_ORDER_WAIT, so that
    // a peer that never completes its record holds up nobody.
    void LetEarlierRecordsGoFirst(Connection& ring) EXCLUDES(gameServer.serverLock);
    // What ReceiveFrom gave is to be handled. False once the connection has
    // ended, whoever noticed it first: its departure has run then, and its
    // records are no longer handled; `errorNumber` is then the one it ended with.
    bool StillConnected(Connection& connection, bool received, int& errorNumber) REQUIRES(gameServer.serverLock);
    // Every registered player is sent the record. Never waits for a peer:
    // what its socket does not take now is queued.
    void Broadcast(const GameMessage& message) REQUIRES(gameServer.serverLock);
    // The connections whose copies of a relayed record wait to be written.
    using Unwritten = std::vector<std::shared_ptr<Connection>>;
    // A relay. While nobody waits for serverLock, a Broadcast: the copies go
    // straight out. While somebody does, every registered player's copy is
    // queued, and the caller writes them all with WriteRelayed once
    // serverLock is let go, so that the table's senders are relayed side by
    // side rather than one after another. A chat changes nobody's game, so
    // nothing of the handling waits for its copies.
    // True when every copy waits for WriteRelayed.
    bool QueueBroadcast(const GameMessage& message, Unwritten& unwritten) REQUIRES(gameServer.serverLock);
    // Writes them, and gives back the connections these writes failed.
    Unwritten WriteRelayed(Unwritten& unwritten) EXCLUDES(gameServer.serverLock);
    // Those connections depart as after a failed broadcast.
    void DepartFailedRelays(const Unwritten& failed) EXCLUDES(gameServer.serverLock);
    void BroadcastNotice(const char* text) REQUIRES(gameServer.serverLock);
    // The sender's chat line fits in its share of what the table relays.
    bool MayRelayChat(SocketHandle sender) REQUIRES(gameServer.serverLock);
    // False when the send failed.
    bool SendNotice(SocketHandle socket, const char* text) REQUIRES(gameServer.serverLock);
    // The cards have moved: the snapshot to everybody, and a ring that took
    // nothing may be judged again.
    void BroadcastState() REQUIRES(gameServer.serverLock);
    // Only the score board has changed: the snapshot to everybody, and the
    // cards stay as unchanged for the rings as they are.
    void BroadcastScoreBoard() REQUIRES(gameServer.serverLock);
    // The snapshot to one player only.
    void SendState(SocketHandle socket) REQUIRES(gameServer.serverLock);
    // The snapshot as the one who just joined needs it, to that player alone.
    void TellSeats(SocketHandle socket) REQUIRES(gameServer.serverLock);
    // Runs the departures of the connections whose sends failed, in the
    // order they failed, and those their own notices cause. Called where no
    // rule is walking the table: before the end-of-message checks, after an
    // announcement, and as a Guard lets go of serverLock.
    void SettleDepartures() REQUIRES(gameServer.serverLock);
    // Ends a player's connection from the server's side: the connection is
    // shut down, the record goes now, and MSG_LEFT with it; the session only
    // closes the connection.
    void DismissPlayer(SocketHandle socket) REQUIRES(gameServer.serverLock);
    // True when the departure of this connection still has to be told with
    // MSG_LEFT: its record went with it, and nobody has told it yet.
    bool DepartureNeedsTelling(SocketHandle socket) REQUIRES(gameServer.serverLock);
    // MSG_LEFT with this name and the count left, after the roster line.
    void AnnounceDeparture(const char* name) REQUIRES(gameServer.serverLock);
    // Seats nobody took back leave, each told as a departure.
    void RemoveAwaySeats() REQUIRES(gameServer.serverLock);

    // What each connection opened from now on may queue for its socket.
    size_t sendQueueLimit GUARDED_BY(gameServer.serverLock);
    // Records a second each session opened from now on may send.
    double chatPerSecond GUARDED_BY(gameServer.serverLock);
    // A seated player's departure during a game keeps the seat, away, and
    // connections made during a game may join.
    bool keepSeats GUARDED_BY(gameServer.serverLock);
    // A player who joins is told at once who sits at the table.
    bool tellSeats GUARDED_BY(gameServer.serverLock);
    // How long connections opened from now on may take to join, and to
    // complete a record they have begun.
    Connection::Clock::duration joinLimit GUARDED_BY(gameServer.serverLock);
    Connection::Clock::duration wholeRecordLimit GUARDED_BY(gameServer.serverLock);
    // Counts every change of the cards (a flip, a collection, a deal, a
    // departure from the table), never one of the score board: a ring that
    // took nothing is not judged again until they move, so two players who
    // ring in turn cannot raise it for each other. Read without the lock.
    std::atomic<uint64_t> tableVersion;

private:
    // How many "통신에 실패" lines a failed send owes: a notice's failure is
    // told every time, a broadcast's once, a snapshot's never.
    enum class FailureLine { NONE, ONCE, EACH_TIME };
    struct FailedSend {
        SocketHandle socket;
        int failureLines;
    };

    bool SendTo(SocketHandle socket, const GameMessage& message, FailureLine line) REQUIRES(gameServer.serverLock);
    bool HasEarlierRecord(Connection& ring) REQUIRES(gameServer.serverLock);
    void NoteFailedSend(SocketHandle socket, FailureLine line) REQUIRES(gameServer.serverLock);
    // The lines the connection's failed sends owe, and it is no longer
    // waiting for its departure.
    int TakeFailedSend(SocketHandle socket) REQUIRES(gameServer.serverLock);
    // Whoever notices the end of a connection first: true exactly once.
    bool MarkDeparted(SocketHandle socket) REQUIRES(gameServer.serverLock);
    bool HasDeparted(SocketHandle socket) const REQUIRES(gameServer.serverLock);
    // The departure of a connection, run once, with the departures its
    // notices caused and then the lines its failed sends owe.
    void Depart(SocketHandle socket, int errorNumber) REQUIRES(gameServer.serverLock);
    void CleanUpConnection(SocketHandle socket, int errorNumber) REQUIRES(gameServer.serverLock);
    // A player still in the game: the seat plays on without its player, and
    // the others are told once. A player out of it: the seat stays silently.
    void KeepDealtSeat(PlayerRecord* seat) REQUIRES(gameServer.serverLock);
    void StopAbandonedGame() REQUIRES(gameServer.serverLock);
    // The queue of any socket the server writes to.
    Connection& ConnectionFor(SocketHandle socket) REQUIRES(gameServer.serverLock);
    std::shared_ptr<Connection>& HeldConnection(SocketHandle socket) REQUIRES(gameServer.serverLock);
    std::shared_ptr<Connection> NewConnection(SocketHandle socket) REQUIRES(gameServer.serverLock);
    GameMessage MakeState() REQUIRES(gameServer.serverLock);

    // Refuses a new connection, with its console line, when a limit of
    // connections is reached.
    bool AdmitsConnection(SocketHandle socket, uint32_t address) REQUIRES(gameServer.serverLock);

    AnnotatedMutex serverLock;
    // Threads in a Guard that have not taken serverLock yet: a relay they
    // would wait for is written after it.
    std::atomic<int> waitingForLock{0};
    std::map<SocketHandle, std::shared_ptr<Connection>> connections GUARDED_BY(gameServer.serverLock);
    ConnectionCounts counts GUARDED_BY(gameServer.serverLock);
    RelayBudget relayBudget GUARDED_BY(gameServer.serverLock);
    // Connections whose end has been noticed, until their session closes them.
    std::set<SocketHandle> departed GUARDED_BY(gameServer.serverLock);
    // Connections whose departure needs no MSG_LEFT from their session.
    std::set<SocketHandle> departuresTold GUARDED_BY(gameServer.serverLock);
    // Failed, and waiting for their departure, in the order they failed.
    std::vector<FailedSend> failedSends GUARDED_BY(gameServer.serverLock);

    // The last accept failed for want of descriptors; only the accept loop
    // touches it.
    bool acceptStarved;
};
