#include "server/client_session.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/console/console.h"

#include "server/connection.h"
#include "server/flood_allowance.h"
#include "server/game_server.h"
#include "server/globals.h"
#include "server/notice_text.h"
#include "server/server_console.h"

namespace {

// What one session keeps for its connection.
struct Session {
    explicit Session(SocketHandle socket) : socket(socket), buffer{}, notice{}, name{}, joined(false) {}

    SocketHandle socket;
    std::shared_ptr<Connection> connection;
    FloodAllowance allowance;
    GameMessage buffer;
    char notice[NOTICE_LIMIT + 1];
    // The name this connection joined under; its departure is told with it.
    char name[NAME_SIZE];
    // A connection that never joined has nobody to announce when it ends.
    bool joined;
};

// The message comes from a registered player under that player's own name.
bool IsRegisteredSender(const Session& session) {
    PlayerRecord* player = playerRegistry.FindPlayer(session.socket);
    return player != nullptr && FieldsEqual(player->name, NAME_SIZE, session.buffer.name, NAME_SIZE);
}

void HandleJoin(Session& session) {
    // One seat per connection: a further join registers nothing.
    if (session.joined) return;
    if (playerRegistry.AddPlayer(session.buffer.name, session.socket)) {
        session.joined = true;
        CopyField(session.name, NAME_SIZE, session.buffer.name, NAME_SIZE);
        gameServer.NoteJoined(session.socket);
    }
    PrintNumberLine("알림 : 클라이언트가 접속하였습니다 - ", session.socket);
    session.buffer.type = MSG_ENTERED;
    session.buffer.playerCount = playerRegistry.GetCount();
    gameServer.PrintRoster();
    gameServer.Broadcast(session.buffer);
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
    gameTable.AdvanceTurn();
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

void TakePiles(Session& session) {
    gameServer.bellClaimed = true;
    NoticeText(session.notice)
        .AddField(session.buffer.name, NAME_SIZE)
        .Add("님이 이겼습니다. ")
        .AddDecimal(gameTable.CountFaceUp())
        .Add("장의 카드를 가져갑니다");
    gameServer.BroadcastNotice(session.notice);
    gameTable.CountWin(session.socket);
    gameTable.CollectPiles(session.socket);
    gameTable.SetTurn(session.socket);
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

void CountMiss(Session& session) {
    NoticeText(session.notice)
        .Add("합이 5개인 과일이 없습니다. ")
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

void DealNewGame() {
    gameTable.BuildDeck();
    gameTable.Shuffle();
    gameTable.Deal(playerRegistry.GetHead(), TABLE_SEATS);
    gameServer.BroadcastState();
    gameTable.AnnounceTurn();
}

void AnnounceNewGame(Session& session) {
    session.buffer.type = MSG_NEW_GAME;
    gameServer.Broadcast(session.buffer);
}

void RunEndOfMessageChecks(Session& session) {
    if (playerRegistry.TableIsFull() && !gameTable.IsInGame()) {
        AnnounceNewGame(session);
        // A connection that failed during the announcement may have left too
        // few players for a table.
        if (playerRegistry.TableIsFull()) {
            gameTable.ToggleInGame();
            DealNewGame();
        }
    }
    if (gameTable.CheckGameOver()) {
        gameTable.ClearAll();
        AnnounceNewGame(session);
        // A connection that failed during the announcement stopped the game;
        // a deal now would leave cards on a table that is not in play.
        if (gameTable.IsInGame()) DealNewGame();
    }
}

// serverLock is held and the connection's departure has run.
void Leave(Session& session) {
    PrintTransferFailure(session.socket);
    std::memset(&session.buffer, 0, sizeof(session.buffer));
    session.buffer.type = MSG_LEFT;
    session.buffer.playerCount = playerRegistry.GetCount();
    CopyField(session.buffer.name, NAME_SIZE, session.name, NAME_SIZE);
    gameServer.PrintRoster();
    if (session.joined) gameServer.Broadcast(session.buffer);
    // No record names this connection any more, and its thread ends here:
    // only now may the system hand the number out again.
    gameServer.CloseConnection(session.socket);
}

}  // namespace

void ClientSession(SocketHandle socket) {
    Session session(socket);
    {
        std::lock_guard<std::mutex> guard(gameServer.serverLock);
        session.connection = gameServer.OpenConnection(socket);
        session.allowance = FloodAllowance(gameServer.chatPerSecond);
    }
    for (;;) {
        std::memset(session.notice, 0, sizeof(session.notice));
        if (!gameServer.ReceiveFrom(*session.connection, session.buffer, session.allowance)) break;
        KeepWholeName(session.buffer.name);
        bool ring = session.buffer.type == MSG_BELL;
        uint64_t versionBefore = gameServer.tableVersion;
        bool tookPiles = HandleMessage(session);
        if (!tookPiles) {
            RunEndOfMessageChecks(session);
            gameServer.bellClaimed = false;
        }
        session.allowance.NoteHandled(ring && !tookPiles, versionBefore, gameServer.tableVersion);
        gameServer.serverLock.unlock();
    }
    Leave(session);
    gameServer.serverLock.unlock();
}
