#include "server/client_session.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/console/console.h"

#include "server/computer_seats.h"
#include "server/connection.h"
#include "server/flood_allowance.h"
#include "server/game_flow.h"
#include "server/game_server.h"
#include "server/globals.h"
#include "server/notice_text.h"
#include "server/server_console.h"
#include "shared/game_notices.h"
#include "shared/join_notices.h"

namespace {

// Refused names one connection may try before it is let go.
constexpr int NAME_TRIES = 5;
// CP949's full-width blank.
const char FULL_WIDTH_BLANK[] = "\xA1\xA1";

// What one session keeps for its connection.
struct Session {
    explicit Session(SocketHandle socket)
        : socket(socket), address(0), buffer{}, notice{}, name{}, joined(false), refusedNames(0) {}

    SocketHandle socket;
    // The peer's IPv4 address, 0 when unknown.
    uint32_t address;
    std::shared_ptr<Connection> connection;
    FloodAllowance allowance;
    GameMessage buffer;
    char notice[NOTICE_LIMIT + 1];
    // The name this connection joined under; its departure is told with it.
    char name[NAME_SIZE];
    // A connection that never joined has nobody to announce when it ends.
    bool joined;
    int refusedNames;
};

// The message comes from a registered player under that player's own name.
bool IsRegisteredSender(const Session& session) {
    PlayerRecord* player = playerRegistry.FindPlayer(session.socket);
    return player != nullptr && FieldsEqual(player->name, NAME_SIZE, session.buffer.name, NAME_SIZE);
}

// Nothing a person could tell apart at the table: empty, or only blanks and
// control bytes.
bool IsBlankName(const char* name) {
    for (size_t at = 0; name[at] != '\0';) {
        if (std::strncmp(name + at, FULL_WIDTH_BLANK, 2) == 0) {
            at += 2;
        } else if (static_cast<unsigned char>(name[at]) <= ' ' || name[at] == '\x7F') {
            ++at;
        } else {
            return false;
        }
    }
    return true;
}

// Why the name cannot be taken, or nullptr; `holder` is the record that has it.
const char* NameRefusal(const Session& session, const PlayerRecord* holder) {
    if (IsBlankName(session.buffer.name)) return JOIN_NAME_BLANK;
    if (holder == nullptr) return nullptr;
    if (!holder->away) return JOIN_NAME_TAKEN;
    return holder->address == session.address ? nullptr : JOIN_NAME_AWAY_ELSEWHERE;
}

// The connection is told why and let go; its own receive then ends it.
void TurnAway(Session& session, const char* why) {
    gameServer.SendNotice(session.socket, why);
    NetShutdown(session.socket);
}

void RefuseName(Session& session, const char* why) {
    gameServer.SendNotice(session.socket, why);
    if (++session.refusedNames >= NAME_TRIES) TurnAway(session, JOIN_TOO_MANY_TRIES);
}

void NoteJoined(Session& session) {
    session.joined = true;
    CopyField(session.name, NAME_SIZE, session.buffer.name, NAME_SIZE);
    gameServer.NoteJoined(session.socket);
}

void AnnounceEntry(Session& session) {
    PrintNumberLine("알림 : 클라이언트가 접속하였습니다 - ", session.socket);
    session.buffer.type = MSG_ENTERED;
    session.buffer.playerCount = playerRegistry.GetCount();
    gameServer.PrintRoster();
    gameServer.Broadcast(session.buffer);
}

// The away seat's player is back: the same hand, the table as it is now.
void TakeSeatBack(Session& session, PlayerRecord* seat) {
    playerRegistry.TakeBack(seat, session.socket);
    NoteJoined(session);
    AnnounceEntry(session);
    gameServer.SendState(session.socket);
    gameTable.TellTurn(session.socket);
}

void Register(Session& session) {
    if (playerRegistry.AddPlayer(session.buffer.name, session.socket)) {
        NoteJoined(session);
        playerRegistry.FindPlayer(session.socket)->address = session.address;
        computerSeats.Joined(session.name, session.socket);
    }
    AnnounceEntry(session);
    if (gameServer.keepSeats && gameTable.IsInGame()) gameServer.SendNotice(session.socket, JOIN_WAITS_FOR_NEXT_GAME);
}

void HandleJoin(Session& session) {
    // One seat per connection: a further join registers nothing.
    if (session.joined) return;
    PlayerRecord* holder = playerRegistry.FindByName(session.buffer.name);
    const char* refusal = NameRefusal(session, holder);
    if (refusal != nullptr) {
        RefuseName(session, refusal);
    } else if (holder != nullptr) {
        TakeSeatBack(session, holder);
    } else if (!playerRegistry.HasRoom()) {
        TurnAway(session, JOIN_WAITING_LIST_FULL);
    } else {
        Register(session);
    }
}

void HandleChat(Session& session) {
    if (!IsRegisteredSender(session)) return;
    Console& console = StandardConsole();
    console.Write("[");
    console.WriteDecimal(session.socket);
    console.Write("] ");
    console.WritePeer(session.buffer.name, NAME_SIZE);
    console.Write(" - ");
    console.WritePeer(session.buffer.text, TEXT_SIZE);
    console.WriteLine("");
    gameServer.Broadcast(session.buffer);
}

void HandleTurn(Session& session) {
    if (!gameTable.IsInGame()) {
        gameServer.SendNotice(session.socket, "게임중이 아닙니다");
        return;
    }
    if (!gameTable.FlipCard(session.socket, playerRegistry.GetCount())) {
        gameServer.SendNotice(session.socket, "턴이 아닙니다");
        return;
    }
    PlayFlip();
}

void TakePiles(Session& session) {
    gameServer.bellClaimed = true;
    NoticeText(session.notice)
        .AddField(session.buffer.name, NAME_SIZE)
        .Add(RING_WON_NOTICE_MIDDLE)
        .AddDecimal(gameTable.CountFaceUp())
        .Add(RING_WON_NOTICE_END);
    gameServer.BroadcastNotice(session.notice);
    gameTable.CountWin(session.socket);
    gameTable.CollectPiles(session.socket);
    turnClock.NextTurnShownAfter(TurnClock::BELL_PAUSE);
    gameTable.SetTurn(session.socket);
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

void CountMiss(Session& session) {
    NoticeText(session.notice)
        .Add(RING_MISSED_NOTICE_START)
        .AddField(session.buffer.name, NAME_SIZE)
        .Add("님의 패가 늘어납니다");
    gameServer.BroadcastNotice(session.notice);
    gameTable.CountLoss(session.socket);
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

// True when the ring took the piles: that handling ends without the checks.
bool HandleBell(Session& session) {
    if (!gameTable.IsInGame()) {
        gameServer.SendNotice(session.socket, "게임중이 아닙니다");
        return false;
    }
    if (!IsRegisteredSender(session)) return false;
    if (gameServer.bellClaimed || !playerRegistry.IsActive(session.socket)) {
        NoticeText(session.notice).AddField(session.buffer.name, NAME_SIZE).Add("님의 종은 무시되었습니다");
        gameServer.BroadcastNotice(session.notice);
        return false;
    }
    gameServer.Broadcast(session.buffer);
    if (!gameTable.HasFiveOfAKind()) {
        CountMiss(session);
        return false;
    }
    TakePiles(session);
    return true;
}

// True when the ring took the piles.
bool HandleMessage(Session& session) {
    switch (session.buffer.type) {
        case MSG_JOIN:
            HandleJoin(session);
            return false;
        case MSG_CHAT:
            HandleChat(session);
            return false;
        case MSG_TURN:
            HandleTurn(session);
            return false;
        case MSG_BELL:
            return HandleBell(session);
        default:
            return false;
    }
}

// serverLock is held and the connection's departure has run.
void Leave(Session& session) {
    PrintTransferFailure(session.socket);
    bool untold = gameServer.DepartureNeedsTelling(session.socket);
    if (session.joined) computerSeats.Left(session.socket);
    if (session.joined && untold) {
        gameServer.AnnounceDeparture(session.name);
    } else {
        gameServer.PrintRoster();
    }
    // No record names this connection any more, and its thread ends here:
    // only now may the system hand the number out again.
    gameServer.CloseConnection(session.socket);
    gameServer.SettleDepartures();
}

}  // namespace

void ClientSession(SocketHandle socket) {
    Session session(socket);
    {
        std::lock_guard<std::mutex> guard(gameServer.serverLock);
        session.connection = gameServer.OpenConnection(socket);
        session.allowance = FloodAllowance(gameServer.chatPerSecond);
    }
    NetPeerIpv4(socket, session.address);
    for (;;) {
        std::memset(session.notice, 0, sizeof(session.notice));
        if (!gameServer.ReceiveFrom(*session.connection, session.buffer, session.allowance)) break;
        KeepWholeName(session.buffer.name);
        bool ring = session.buffer.type == MSG_BELL;
        uint64_t versionBefore = gameServer.tableVersion;
        bool tookPiles = HandleMessage(session);
        if (tookPiles) {
            gameServer.SettleDepartures();
        } else {
            FinishHandling(session.buffer);
        }
        session.allowance.NoteHandled(ring && !tookPiles, versionBefore, gameServer.tableVersion);
        gameServer.serverLock.unlock();
    }
    Leave(session);
    gameServer.serverLock.unlock();
}
