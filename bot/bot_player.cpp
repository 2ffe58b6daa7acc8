#include "bot/bot_player.h"

#include <algorithm>

#include "bot/bot_words.h"
#include "platform/console/console.h"

namespace {

// Messages taken in one go before the due actions get their turn, so that a
// busy connection cannot hold them back for ever.
constexpr int BOT_DRAIN_LIMIT = 64;
constexpr BotAction BOT_ACTIONS[] = {BOT_ACTION_RING, BOT_ACTION_FLIP, BOT_ACTION_NUDGE};

unsigned SeedFrom(const std::string& name) {
    unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (char byte : name) seed = seed * 31 + static_cast<unsigned char>(byte);
    return seed;
}

}  // namespace

BotPlayer::BotPlayer(const BotOptions& options)
    : options(options),
      brain(options.name),
      pacing(options, SeedFrom(options.name)),
      match(options.reactionMilliseconds, options.speed),
      scheduled{false, false, false},
      quietUntil(Clock::now()),
      answerDue(Clock::now()),
      answerWait(FIRST_ANSWER_WAIT),
      turnedAway(false) {}

BotPlayer::~BotPlayer() = default;

bool BotPlayer::Join() { return Reach() && SendJoin(); }

bool BotPlayer::Reach() {
    SetServiceType(SERVICE_CLIENT);
    return ConnectToServer();
}

bool BotPlayer::OwnEnd(NetEndpoint& endpoint) const { return NetLocalEndpoint(socket, endpoint); }

bool BotPlayer::SendJoin() {
    Console& console = StandardConsole();
    GameMessage join = MakeMessage(MSG_JOIN);
    CopyField(join.name, NAME_SIZE, options.name.c_str(), options.name.size() + 1);
    if (!SendMessage(socket, join)) {
        if (!Speaks()) return false;
        PrintSocketError(LastSocketError());
        console.WriteLine("에러 : 서버에 접속하지 못했습니다.");
        SayConnectionLost();
        return false;
    }
    if (!Speaks()) return true;
    console.Write("알림 : 서버에 접속하였습니다 - ");
    console.WritePeer(options.name.c_str(), options.name.size());
    console.Write("\n");
    console.Flush();
    return true;
}

bool BotPlayer::ConnectToServer() {
    SocketAddress server{};
    const char* why = options.table.Find(server);
    if (why == nullptr && Connect(server) != INVALID_SOCKET_HANDLE) return true;
    if (!Speaks()) return false;
    if (why != nullptr) RefuseArgument(why, options.table.Host().c_str());
    StandardConsole().WriteLine("에러 : 서버에 접속하지 못했습니다.");
    if (why == nullptr) SayServerUnreachable(options.table.Shown());
    return false;
}

bool BotPlayer::Play() {
    while (ReceiveUntilDue() && SendDue()) {
    }
    if (turnedAway) return false;
    if (!Speaks()) return true;
    SayConnectionEnded(LastSocketError());
    StandardConsole().WriteLine("알림 : 서버와의 연결이 끊어졌습니다. 봇을 마칩니다.");
    return true;
}

bool BotPlayer::ReceiveUntilDue() {
    int wait = MillisecondsUntilDue();
    for (int taken = 0; taken < BOT_DRAIN_LIMIT && NetWaitReadable(socket, wait); ++taken) {
        GameMessage message;
        if (!ReceiveMessage(socket, message)) return false;
        Handle(message);
        if (turnedAway) return false;
        wait = 0;
    }
    return true;
}

// The bot goes on reading through the client's pauses; only its actions wait
// for them.
void BotPlayer::Handle(const GameMessage& message) {
    BotNotice notice = brain.Observe(message);
    if (!brain.AwaitsAnswer()) answerWait = FIRST_ANSWER_WAIT;
    if (message.type == MSG_STATE) LookAtTable();
    Report(message, notice);
    Clock::time_point now = Clock::now();
    // What was planned at the other pace is planned again.
    if (pacing.Hurry(brain.AmongComputers(), now)) Unschedule();
    quietUntil = pacing.QuietUntil(message, now);
    if (options.level->followsPeople) FollowPeople(now);
    Reschedule();
}

// A person sees a new table once the console client's pause is over, as the
// bot itself does.
void BotPlayer::FollowPeople(Clock::time_point now) {
    if (brain.PeopleSeeNewFive()) match.FiveShown(std::max(now, quietUntil));
    if (brain.RangOnFive() == BOT_RINGER_PERSON) match.PersonRang(now);
    if (brain.RangOnFive() == BOT_RINGER_COMPUTER) match.ComputerRang();
    pacing.Follow(match.CentreMilliseconds());
}

void BotPlayer::Stop() { NetShutdown(socket); }

// Each new table is looked at once: a near five may pass for a five, a five
// may go unseen.
void BotPlayer::LookAtTable() {
    if (brain.SeesNearFive() && pacing.Misreads()) brain.Misread();
    if (brain.SeesNewFive() && pacing.Misses()) brain.Overlook();
}

void BotPlayer::Report(const GameMessage& message, BotNotice notice) {
    // A bot has one name and nobody to ask for another: either refusal ends it.
    if (notice == BOT_NOTICE_NAME_REFUSED || notice == BOT_NOTICE_TURNED_AWAY) turnedAway = true;
    if (!Speaks()) return;
    Console& console = StandardConsole();
    if (message.type == MSG_NEW_GAME) console.WriteLine("알림 : 새 게임입니다");
    if (notice == BOT_NOTICE_GAME_STOPPED) console.WriteLine("알림 : 게임이 중지되었습니다");
    if (notice == BOT_NOTICE_OTHER && options.verbose) ReportNotice(message);
    if (notice == BOT_NOTICE_NAME_REFUSED || notice == BOT_NOTICE_TURNED_AWAY) ReportRefusal(message, notice);
    if (notice != BOT_NOTICE_GAME_WON) return;
    ReportNotice(message);
    if (options.verbose) ReportLedger();
}

void BotPlayer::ReportRefusal(const GameMessage& message, BotNotice notice) {
    ReportNotice(message);
    if (notice == BOT_NOTICE_NAME_REFUSED) {
        SayNameRefused();
    } else {
        SayTurnedAway();
    }
}

void BotPlayer::ReportNotice(const GameMessage& message) {
    Console& console = StandardConsole();
    console.Write("알림 : ");
    console.WritePeer(message.text, TEXT_SIZE);
    console.Write("\n");
    console.Flush();
}

void BotPlayer::ReportLedger() {
    const CardLedger& ledger = brain.Ledger();
    Console& console = StandardConsole();
    console.Write(ledger.Consistent() ? "검사 : 카드 " : "에러 : 카드 수가 어긋났습니다 - 카드 ");
    console.WriteDecimal(ledger.Dealt());
    console.Write("장, 상태 ");
    console.WriteDecimal(ledger.StatesSeen());
    console.Write("번\n");
    console.Flush();
}

// A wanted action gets its delay once, from the moment it became wanted; one
// that is no longer wanted is dropped.
void BotPlayer::Reschedule() {
    Clock::time_point now = Clock::now();
    for (BotAction action : BOT_ACTIONS) {
        bool wanted = brain.Wants(action);
        if (wanted && !scheduled[action]) {
            due[action] = std::max(now, quietUntil) + std::chrono::milliseconds(DelayOf(action));
        }
        scheduled[action] = wanted;
    }
}

void BotPlayer::Unschedule() {
    for (BotAction action : BOT_ACTIONS) scheduled[action] = false;
}

int BotPlayer::DelayOf(BotAction action) {
    if (action == BOT_ACTION_RING) return pacing.RingDelay();
    if (action == BOT_ACTION_FLIP) return pacing.FlipDelay();
    return pacing.NudgeDelay();
}

// Runs right after every message waiting on the connection has been taken
// in, so the check of what is wanted is made on the latest table.
bool BotPlayer::SendDue() {
    Clock::time_point now = Clock::now();
    GiveUpUnansweredAt(now);
    for (BotAction action : BOT_ACTIONS) {
        if (!scheduled[action] || DueTime(action) > now) continue;
        scheduled[action] = false;
        if (brain.Wants(action) && !Send(action)) return false;
    }
    Reschedule();
    return true;
}

void BotPlayer::GiveUpUnansweredAt(Clock::time_point now) {
    if (!brain.AwaitsAnswer() || now < answerDue) return;
    brain.AnswerOverdue();
    answerWait = std::min<Clock::duration>(2 * answerWait, LAST_ANSWER_WAIT);
    Reschedule();
}

bool BotPlayer::Send(BotAction action) {
    // A nudge is a flip asked for while no game runs: answered, and harmless.
    GameMessage message = MakeMessage(action == BOT_ACTION_RING ? MSG_BELL : MSG_TURN);
    CopyField(message.name, NAME_SIZE, options.name.c_str(), options.name.size() + 1);
    brain.Sent(action);
    answerDue = Clock::now() + answerWait;
    return SendMessage(socket, message);
}

int BotPlayer::MillisecondsUntilDue() const {
    bool any = brain.AwaitsAnswer();
    Clock::time_point next = any ? answerDue : Clock::time_point::max();
    for (BotAction action : BOT_ACTIONS) {
        if (!scheduled[action]) continue;
        any = true;
        next = std::min(next, DueTime(action));
    }
    if (!any) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) + 1 : 0;
}

BotPlayer::Clock::time_point BotPlayer::DueTime(BotAction action) const { return std::max(due[action], quietUntil); }
