#include "server/client_session.h"

#include <cstring>
#include <memory>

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
        : socket(socket),
          peer{},
          incoming{},
          answerCount(0),
          notice{},
          name{},
          joined(false),
          shownPresent(false),
          refusedNames(0) {}

    SocketHandle socket;
    // The peer's address and port, 0 when unknown.
    NetEndpoint peer;
    std::shared_ptr<Connection> connection;
    // The copies of the chat it relays that wait for serverLock to be let
    // go, and whether the console's note of it waits for them.
    GameServer::Unwritten unwritten;
    bool chatWaits = false;
    FloodAllowance allowance;
    // The record being handled, its name as KeepWholeName cut it.
    GameMessage incoming;
    // The count of players the records made from it carry: the sender's own,
    // or the one its entry announced.
    int32_t answerCount;
    char notice[NOTICE_LIMIT + 1];
    // The name this connection joined under; its departure is told with it.
    char name[NAME_SIZE];
    // A connection that never joined has nobody to announce when it ends.
    bool joined;
    // Its record is marked as having somebody there.
    bool shownPresent;
    int refusedNames;
};

// A record the server makes from the one it handles (the entry, the
// announcement of a new game) takes every field of it as it came: only the
// type and the count of players are the server's.
GameMessage Answer(const Session& session, MessageType type) {
    GameMessage answer = session.incoming;
    answer.type = type;
    answer.playerCount = session.answerCount;
    return answer;
}

// The message comes from a registered player under that player's own name.
bool IsRegisteredSender(const Session& session) REQUIRES(gameServer.Lock()) {
    PlayerRecord* player = playerRegistry.FindPlayer(session.socket);
    return player != nullptr && FieldsEqual(player->name, NAME_SIZE, session.incoming.name, NAME_SIZE);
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
const char* NameRefusal(const Session& session, const PlayerRecord* holder) REQUIRES(gameServer.Lock()) {
    if (IsBlankName(session.incoming.name)) return JOIN_NAME_BLANK;
    if (holder == nullptr) return nullptr;
    if (!holder->away) return JOIN_NAME_TAKEN;
    return holder->address == session.peer.ipv4 ? nullptr : JOIN_NAME_AWAY_ELSEWHERE;
}

// The connection is told why and let go; its own receive then ends it.
void TurnAway(Session& session, const char* why) REQUIRES(gameServer.Lock()) {
    gameServer.SendNotice(session.socket, why);
    NetShutdown(session.socket);
}

void RefuseName(Session& session, const char* why) REQUIRES(gameServer.Lock()) {
    gameServer.SendNotice(session.socket, why);
    if (++session.refusedNames >= NAME_TRIES) TurnAway(session, JOIN_TOO_MANY_TRIES);
}

void NoteJoined(Session& session) REQUIRES(gameServer.Lock()) {
    session.joined = true;
    CopyField(session.name, NAME_SIZE, session.incoming.name, NAME_SIZE);
    gameServer.NoteJoined(session.socket);
}

void AnnounceEntry(Session& session) REQUIRES(gameServer.Lock()) {
    PrintNumberLine("알림 : 클라이언트가 접속하였습니다 - ", session.socket);
    session.answerCount = playerRegistry.CountShown();
    gameServer.PrintRoster();
    gameServer.Broadcast(Answer(session, MSG_ENTERED));
}

// The away seat's player is back: the same hand, the table as it is now.
void TakeSeatBack(Session& session, PlayerRecord* seat) REQUIRES(gameServer.Lock()) {
    playerRegistry.TakeBack(seat, session.socket);
    NoteJoined(session);
    AnnounceEntry(session);
    gameServer.SendState(session.socket);
    gameTable.TellTurn(session.socket);
}

void Register(Session& session) REQUIRES(gameServer.Lock()) {
    if (playerRegistry.AddPlayer(session.incoming.name, session.socket)) {
        NoteJoined(session);
        playerRegistry.FindPlayer(session.socket)->address = session.peer.ipv4;
        computerSeats.Joined(session.peer, session.socket);
    }
    AnnounceEntry(session);
    if (gameServer.tellSeats && session.joined) gameServer.TellSeats(session.socket);
    if (gameServer.keepSeats && gameTable.IsInGame()) gameServer.SendNotice(session.socket, JOIN_WAITS_FOR_NEXT_GAME);
    if (session.joined) computerSeats.TellWaiting(session.socket);
}

void HandleJoin(Session& session) REQUIRES(gameServer.Lock()) {
    // One seat per connection: a further join registers nothing.
    if (session.joined) return;
    PlayerRecord* holder = playerRegistry.FindByName(session.incoming.name);
    const char* refusal = NameRefusal(session, holder);
    if (refusal != nullptr) {
        RefuseName(session, refusal);
    } else if (holder != nullptr) {
        TakeSeatBack(session, holder);
    } else if (!playerRegistry.HasRoom()) {
        TurnAway(session, JOIN_WAITING_LIST_FULL);
    } else if (!playerRegistry.HasRoomFrom(session.peer.ipv4)) {
        TurnAway(session, JOIN_ADDRESS_WAITING_FULL);
    } else {
        Register(session);
    }
}

void PrintChat(const Session& session) {
    Console& console = StandardConsole();
    console.Write("[");
    console.WriteDecimal(session.socket);
    console.Write("] ");
    console.WritePeer(session.incoming.name, NAME_SIZE);
    console.Write(" - ");
    console.WritePeer(session.incoming.text, TEXT_SIZE);
    console.WriteLine("");
}

void HandleChat(Session& session) REQUIRES(gameServer.Lock()) {
    if (!IsRegisteredSender(session) || !gameServer.MayRelayChat(session.socket)) return;
    // The console's note is never on the copies' way. Written now, after
    // them, it keeps its place among the departures their sends caused.
    session.chatWaits = gameServer.QueueBroadcast(session.incoming, session.unwritten);
    if (!session.chatWaits) PrintChat(session);
}

void HandleTurn(Session& session) REQUIRES(gameServer.Lock()) {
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

void TakePiles(Session& session) REQUIRES(gameServer.Lock()) {
    NoticeText(session.notice)
        .AddField(session.incoming.name, NAME_SIZE)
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

void CountMiss(Session& session) REQUIRES(gameServer.Lock()) {
    NoticeText(session.notice)
        .Add(RING_MISSED_NOTICE_START)
        .AddField(session.incoming.name, NAME_SIZE)
        .Add("님의 패가 늘어납니다");
    gameServer.BroadcastNotice(session.notice);
    gameTable.CountLoss(session.socket);
    gameServer.BroadcastScoreBoard();
    gameTable.AnnounceTurn();
}

Handled HandleBell(Session& session) REQUIRES(gameServer.Lock()) {
    if (!gameTable.IsInGame()) {
        gameServer.SendNotice(session.socket, "게임중이 아닙니다");
        return Handled::AS_USUAL;
    }
    if (!IsRegisteredSender(session)) return Handled::AS_USUAL;
    if (BellClaimed() || !playerRegistry.IsActive(session.socket)) {
        NoticeText(session.notice).AddField(session.incoming.name, NAME_SIZE).Add(RING_IGNORED_NOTICE_END);
        gameServer.BroadcastNotice(session.notice);
        return Handled::AS_USUAL;
    }
    gameServer.Broadcast(session.incoming);
    if (!gameTable.HasFiveOfAKind()) {
        CountMiss(session);
        return Handled::AS_USUAL;
    }
    TakePiles(session);
    return Handled::PILES_TAKEN;
}

Handled HandleMessage(Session& session) REQUIRES(gameServer.Lock()) {
    switch (session.incoming.type) {
        case MSG_JOIN:
            HandleJoin(session);
            return Handled::AS_USUAL;
        case MSG_CHAT:
            HandleChat(session);
            return Handled::AS_USUAL;
        case MSG_TURN:
            HandleTurn(session);
            return Handled::AS_USUAL;
        case MSG_BELL:
            return HandleBell(session);
        default:
            return Handled::AS_USUAL;
    }
}

// The connection's departure has run; `errorNumber` is what it ended with.
void Leave(Session& session, int errorNumber) REQUIRES(gameServer.Lock()) {
    PrintLeave(session.socket, session.joined ? session.name : nullptr, errorNumber);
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
}

// Whatever a joined connection sends after its join shows that somebody is
// there: an idle name never takes a computer player's seat.
void NotePresent(Session& session) REQUIRES(gameServer.Lock()) {
    if (!session.joined || session.shownPresent) return;
    PlayerRecord* player = playerRegistry.FindPlayer(session.socket);
    if (player != nullptr) player->present = true;
    session.shownPresent = true;
}

void Handle(Session& session) REQUIRES(gameServer.Lock()) {
    NotePresent(session);
    std::memset(session.notice, 0, sizeof(session.notice));
    KeepWholeName(session.incoming.name);
    session.answerCount = session.incoming.playerCount;
    bool ring = session.incoming.type == MSG_BELL;
    uint64_t versionBefore = gameServer.tableVersion;
    Handled handled = HandleMessage(session);
    EndHandling(handled, Answer(session, MSG_NEW_GAME));
    session.allowance.NoteHandled(ring && handled != Handled::PILES_TAKEN, versionBefore, gameServer.tableVersion);
}

// A connection the copies' writes failed departs after the console's note
// of the chat, as it would have within the handling.
void FinishRelay(Session& session) {
    GameServer::Unwritten failed = gameServer.WriteRelayed(session.unwritten);
    if (session.chatWaits) PrintChat(session);
    session.chatWaits = false;
    gameServer.DepartFailedRelays(failed);
}

// False once the connection has ended and the session has left.
bool HandleUnderLock(Session& session, bool received, int errorNumber) {
    GameServer::Guard guard;
    if (!gameServer.StillConnected(*session.connection, received, errorNumber)) {
        Leave(session, errorNumber);
        return false;
    }
    Handle(session);
    session.connection->DoneWithRecord();
    return true;
}

// One record waited for without serverLock and handled under it, and what
// it relays written after; false once the session has left.
bool ServeOne(Session& session) {
    int errorNumber = 0;
    bool received = gameServer.ReceiveFrom(*session.connection, session.incoming, session.allowance, errorNumber);
    if (received && session.incoming.type == MSG_BELL) gameServer.LetEarlierRecordsGoFirst(*session.connection);
    bool stays = HandleUnderLock(session, received, errorNumber);
    FinishRelay(session);
    return stays;
}

}  // namespace

void ClientSession(SocketHandle socket) {
    Session session(socket);
    {
        GameServer::Guard guard;
        session.connection = gameServer.OpenConnection(socket);
        session.allowance = FloodAllowance(gameServer.chatPerSecond);
    }
    NetPeerEndpoint(socket, session.peer);
    while (ServeOne(session)) {
    }
}
