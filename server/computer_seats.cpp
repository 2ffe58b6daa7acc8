#include "server/computer_seats.h"

#include <algorithm>

#include "bot/bot_options.h"
#include "bot/bot_player.h"
#include "platform/thread/thread.h"
#include "server/globals.h"
#include "shared/table_rules.h"

// Owned jointly by the list and the bot's thread, so dropping a seat from the list does not
// destroy a bot that is still playing.
struct ComputerSeats::Seat {
    uint64_t id;
    BotOptions options;
    std::unique_ptr<BotPlayer> player;
    Clock::time_point started;
    // Its own end of the connection, known before its join is sent.
    bool reached = false;
    NetEndpoint connection;
    bool joined = false;
    SocketHandle socket = INVALID_SOCKET_HANDLE;  // the server's end, once joined
    bool stopped = false;
};

// While count is 0, Start, GiveWay and Tick do nothing, so the null level is not read before
// Configure.
ComputerSeats::ComputerSeats() : count(0), level(nullptr), port(SERVER_PORT), nextId(0), wasFull(false), shortOfPlayers(false) {}

ComputerSeats::~ComputerSeats() = default;

void ComputerSeats::Configure(int wanted, const BotLevel& playing, int serverPort) {
    count = wanted;
    // Only the address is kept: the level must outlive this object.
    level = &playing;
    port = serverPort;
}

void ComputerSeats::Start() {
    GameServer::Guard guard;
    for (int seat = 0; seat < count; ++seat) SitDown(Clock::now());
}

void ComputerSeats::Joined(const NetEndpoint& peer, SocketHandle socket) {
    // Nothing in this class clears it again, so a table that filled once stays open to refilling.
    if (playerRegistry.TableIsFull()) wasFull = true;
    for (const std::shared_ptr<Seat>& seat : seats) {
        if (seat->joined || !seat->reached || !(seat->connection == peer)) continue;
        seat->joined = true;
        seat->socket = socket;
        return;
    }
}

void ComputerSeats::Left(SocketHandle socket) {
    seats.erase(std::remove_if(seats.begin(), seats.end(),
                               [socket](const std::shared_ptr<Seat>& seat) {
                                   return seat->joined && seat->socket == socket;
                               }),
                seats.end());
}

void ComputerSeats::TellWaiting(SocketHandle socket) {
    if (playerRegistry.HoldsTableSeat(socket) || !HoldsATableSeat()) return;
    gameServer.SendNotice(socket, WAITING_HINT);
}

void ComputerSeats::GiveWay() {
    if (count == 0) return;
    playerRegistry.LinePresentFirst();
    while (playerRegistry.GetCount() > TABLE_SEATS) {
        auto last = std::find_if(seats.rbegin(), seats.rend(),
                                 [](const std::shared_ptr<Seat>& seat) { return seat->joined; });
        if (last == seats.rend()) return;
        SocketHandle socket = (*last)->socket;
        // A computer player that only waits is no use to anybody; one at the
        // table makes room for the first in line, who must have shown they
        // are there.
        if (playerRegistry.HoldsTableSeat(socket) && !playerRegistry.Waiting().front()->present) return;
        // A reverse iterator's base() is one place past its element, hence the step first: in A,
        // B, C with last at B, last.base() is C and next(last).base() is B.
        seats.erase(std::next(last).base());
        gameServer.DismissPlayer(socket);
    }
}

bool ComputerSeats::HoldAllCards() const {
    bool held = false;
    PlayerRecord* player = playerRegistry.GetHead();
    for (int32_t seen = 0; seen < playerRegistry.GetCount(); ++seen, player = player->next) {
        if (!player->dealt || player->handCount < 1) continue;
        // An away seat is a person's: its player may come back to those cards.
        if (!IsJoinedSeat(player->socket)) return false;
        held = true;
    }
    // Still false when no dealt player has a card left.
    return held;
}

bool ComputerSeats::IsJoinedSeat(SocketHandle socket) const {
    return std::any_of(seats.begin(), seats.end(),
                       [socket](const std::shared_ptr<Seat>& seat) { return seat->joined && seat->socket == socket; });
}

void ComputerSeats::Tick(Clock::time_point now) {
    if (count == 0) return;
    LetGoOfRefusedSeats(now);
    if (!TableNeedsAPlayer()) {
        shortOfPlayers = false;
        return;
    }
    // The first look that finds the table short starts the pause; a look that finds it filled
    // cancels it, so the next shortage waits the full three seconds.
    if (!shortOfPlayers) {
        shortOfPlayers = true;
        shortSince = now;
    }
    if (now - shortSince < REFILL_PAUSE) return;
    // A second empty place gets a pause of its own, counted after this seat has joined or gone.
    shortOfPlayers = false;
    SitDown(now);
}

void ComputerSeats::LetGoOfRefusedSeats(Clock::time_point now) {
    for (const std::shared_ptr<Seat>& seat : seats) {
        // A stopped seat stays listed, still pending, until its thread calls Ended; the flag keeps
        // later ticks from stopping it twice.
        if (seat->joined || seat->stopped || now - seat->started <= JOIN_PATIENCE) continue;
        seat->stopped = true;
        seat->player->Stop();
    }
}

bool ComputerSeats::TableNeedsAPlayer() const {
    int registered = playerRegistry.GetCount();
    // With 3 registered and 2 joined seats one is a person; with 3 and 3 nobody is, and the table
    // is not refilled.
    bool personSeated = registered > CountJoinedSeats();
    return wasFull && registered < TABLE_SEATS && personSeated && !HasPendingSeat();
}

void ComputerSeats::SitDown(Clock::time_point now) {
    std::string name;
    if (!FreeName(name)) return;
    auto seat = std::make_shared<Seat>();
    seat->id = ++nextId;
    seat->options.name = name;
    seat->options.table = TableAddress("127.0.0.1", port);
    seat->options.level = level;
    seat->options.reactionMilliseconds = level->medianReactionMilliseconds;
    seat->options.quiet = true;
    seat->player = std::make_unique<BotPlayer>(seat->options);
    seat->started = now;
    // The thread keeps its player alive after the seat is given up.
    if (!StartDetachedThread([seat] { Run(seat); })) {
        return;
    }
    // The caller holds serverLock, so a thread that fails at once still waits in Run until the
    // seat is listed, and Ended finds it.
    seats.push_back(seat);
}

bool ComputerSeats::FreeName(std::string& name) const {
    for (const char* candidate : COMPUTER_PLAYER_NAMES) {
        // A pending seat's name is not registered yet, so the registry alone would let two bots
        // pick the same one.
        bool ours = std::any_of(seats.begin(), seats.end(),
                                [candidate](const std::shared_ptr<Seat>& seat) { return seat->options.name == candidate; });
        if (ours || playerRegistry.FindByName(candidate) != nullptr) continue;
        name = candidate;
        return true;
    }
    return false;
}

bool ComputerSeats::HasPendingSeat() const {
    return std::any_of(seats.begin(), seats.end(), [](const std::shared_ptr<Seat>& seat) { return !seat->joined; });
}

bool ComputerSeats::HoldsATableSeat() const {
    for (const std::shared_ptr<Seat>& seat : seats) {
        if (seat->joined && playerRegistry.HoldsTableSeat(seat->socket)) return true;
    }
    return false;
}

int ComputerSeats::CountJoinedSeats() const {
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](const std::shared_ptr<Seat>& seat) { return seat->joined; }));
}

// Goes by id, as a seat that did not join has no socket; finds nothing if Left or GiveWay already
// removed it.
void ComputerSeats::Ended(uint64_t id) {
    seats.erase(std::remove_if(seats.begin(), seats.end(),
                               [id](const std::shared_ptr<Seat>& seat) { return seat->id == id; }),
                seats.end());
}

void ComputerSeats::Run(const std::shared_ptr<Seat>& seat) {
    NetEndpoint own;
    if (seat->player->Reach() && seat->player->OwnEnd(own)) {
        {
            GameServer::Guard guard;
            seat->connection = own;
            seat->reached = true;
        }
        // Sent after the lock is released, since the server handles the join under it, and after
        // reached is set, so that Joined can recognize the connection.
        if (seat->player->SendJoin()) seat->player->Play();
    }
    GameServer::Guard guard;
    computerSeats.Ended(seat->id);
}
