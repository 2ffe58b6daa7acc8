// The server's global object: the listening endpoint, serverLock, and every send and receive the server makes. A failed
// transfer ends that connection here: the player is removed and a running
// game is stopped for everybody. A send that fails only marks its
// connection; its departure runs at the next safe point
// (SettleDepartures), never while a rule walks the table.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/net/net.h"
#include "server/connection.h"
#include "server/connection_counts.h"
#include "server/flood_allowance.h"
#include "server/player_registry.h"
#include "shared/game_message.h"
#include "shared/socket_endpoint.h"

class GameServer : public SocketEndpoint {
public:
    GameServer();
    ~GameServer() override;

    // Waits for one connection and hands it to a session of its own, unless
    // it is turned away (a game runs without --keep-seats, or its address or
    // the connections not yet joined are at their limit). The socket handed
    // over, or 0 when none was; the session owns it from then on and may
    // already have closed it.
    SocketHandle AcceptOne();

    // A session's own connection, from its start until CloseConnection.
    // Both under serverLock.
    std::shared_ptr<Connection> OpenConnection(SocketHandle socket);
    void CloseConnection(SocketHandle socket);
    // The connection has taken its seat: it is no longer one of those that
    // have not joined, and may send more than joins.
    void NoteJoined(SocketHandle socket);

    void PrintRoster();
    // Waits for a whole message that the sender's allowance admits, without
    // serverLock, then takes it: the lock is held on return whatever the
    // outcome, and the caller releases it. False once the connection has
    // ended, whoever noticed it first: its records are no longer handled.
    bool ReceiveFrom(Connection& connection, GameMessage& buffer, FloodAllowance& allowance);
    // Every registered player is sent the record. Never waits for a peer:
    // what its socket does not take now is queued.
    void Broadcast(const GameMessage& message);
    void BroadcastNotice(const char* text);
    // False when the send failed.
    bool SendNotice(SocketHandle socket, const char* text);
    void BroadcastState();
    // The snapshot to one player only.
    void SendState(SocketHandle socket);
    // Runs the departures of the connections whose sends failed, in the
    // order they failed, and those their own notices cause. Called where no
    // rule is walking the table: after each step of a handling, before
    // serverLock is let go.
    void SettleDepartures();
    // Ends a player's connection from the server's side: the record goes
    // now, and MSG_LEFT with it; the session only closes the connection.
    void DismissPlayer(SocketHandle socket);
    // True when the departure of this connection still has to be told with
    // MSG_LEFT: its record went with it, and nobody has told it yet.
    bool DepartureNeedsTelling(SocketHandle socket);
    // MSG_LEFT with this name and the count left, after the roster line.
    void AnnounceDeparture(const char* name);
    // Seats nobody took back leave, each told as a departure.
    void RemoveAwaySeats();

    // Serialises the accept decision and the handling of every message.
    std::mutex serverLock;
    // What each connection opened from now on may queue for its socket.
    size_t sendQueueLimit;
    // Records a second each session opened from now on may send.
    double chatPerSecond;
    // A seated player's departure during a game keeps the seat, away, and
    // connections made during a game may join.
    bool keepSeats;
    // How long connections opened from now on may take to join, and to
    // complete a record they have begun.
    Connection::Clock::duration joinLimit;
    Connection::Clock::duration wholeRecordLimit;
    // Counts every change of the table the players are shown: a ring that
    // took nothing is not judged again until it moves. Read without the lock.
    std::atomic<uint64_t> tableVersion;

private:
    // How many "통신에 실패" lines a failed send owes: a notice's failure is
    // told every time, a broadcast's once, a snapshot's never.
    enum class FailureLine { NONE, ONCE, EACH_TIME };
    struct FailedSend {
        SocketHandle socket;
        int failureLines;
    };

    bool SendTo(SocketHandle socket, const GameMessage& message, FailureLine line);
    void NoteFailedSend(SocketHandle socket, FailureLine line);
    // The lines the connection's failed sends owe, and it is no longer
    // waiting for its departure.
    int TakeFailedSend(SocketHandle socket);
    // The departure of a connection, run once, with the departures its
    // notices caused and then the lines its failed sends owe.
    void Depart(SocketHandle socket, int errorNumber);
    void CleanUpConnection(SocketHandle socket, int errorNumber);
    // The seat plays on without its player; the others are told once.
    void KeepSeat(PlayerRecord* seat);
    void StopAbandonedGame();
    // The queue of any socket the server writes to; under serverLock.
    Connection& ConnectionFor(SocketHandle socket);
    std::shared_ptr<Connection> NewConnection(SocketHandle socket);
    GameMessage MakeState();

    // Refuses a new connection, with its console line, when a limit of
    // connections is reached.
    bool AdmitsConnection(SocketHandle socket, uint32_t address);

    std::map<SocketHandle, std::shared_ptr<Connection>> connections;
    ConnectionCounts counts;
    // Connections whose departure needs no MSG_LEFT from their session.
    std::set<SocketHandle> departuresTold;
    // Failed, and waiting for their departure, in the order they failed.
    std::vector<FailedSend> failedSends;

    // The last accept failed for want of descriptors; only the accept loop
    // touches it.
    bool acceptStarved;
};
