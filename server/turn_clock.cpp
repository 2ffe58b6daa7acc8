/*
 * Plays the turn of a player who is away or over the time limit. Each Tick compares the table's
 * turn serial with the last one seen, restarts the timing when they differ, and then waits, warns
 * once or calls FlipFor.
 */
#include "server/turn_clock.h"

#include "server/game_flow.h"
#include "server/globals.h"
#include "server/notice_text.h"

namespace {

const char* const WARNING_NOTICE_END = "님, 3초 안에 카드를 뒤집지 않으면 서버가 대신 뒤집습니다";
const char* const TIME_UP_NOTICE_END = "님의 시간이 다 되어 서버가 카드를 뒤집습니다";
static_assert(TurnClock::WARNING_SECONDS == 3, "the warning names its seconds");

void BroadcastAbout(const char* name, const char* after) REQUIRES(gameServer.Lock()) {
    char notice[NOTICE_LIMIT + 1];
    NoticeText(notice).AddField(name, NAME_SIZE).Add(after);
    gameServer.BroadcastNotice(notice);
}

}  // namespace

TurnClock::TurnClock() : turnSeconds(0), watchedSerial(0), nextTurnPause(0), warned(false) {}

void TurnClock::Tick(Clock::time_point now) {
    PlayerRecord* turn = gameTable.GetTurnPlayer();
    if (!gameTable.IsInGame() || turn == nullptr) return;
    if (gameTable.TurnSerial() != watchedSerial) {
        watchedSerial = gameTable.TurnSerial();
        // With a pause this lies in the future: `lasted` stays negative until the pause is over,
        // so no limit is met. The pause is then cleared and serves one turn only.
        turnSince = now + nextTurnPause;
        nextTurnPause = std::chrono::milliseconds(0);
        warned = false;
    }
    Clock::duration lasted = now - turnSince;
    if (turn->away) {
        if (lasted >= AWAY_PAUSE) FlipFor(nullptr);
        return;
    }
    if (turnSeconds == 0) return;
    // With a limit of 10 seconds the warning comes at 7 and the flip at 10; a limit of 3 or less
    // gives no warning.
    if (!warned && turnSeconds > WARNING_SECONDS && lasted >= std::chrono::seconds(turnSeconds - WARNING_SECONDS)) {
        warned = true;
        BroadcastAbout(turn->name, WARNING_NOTICE_END);
    }
    if (lasted >= std::chrono::seconds(turnSeconds)) FlipFor(TIME_UP_NOTICE_END);
}

void TurnClock::FlipFor(const char* noticeEnd) {
    PlayerRecord* turn = gameTable.GetTurnPlayer();
    SocketHandle socket = turn->socket;
    if (noticeEnd != nullptr) BroadcastAbout(turn->name, noticeEnd);
    if (gameTable.FlipCard(socket, playerRegistry.GetCount())) PlayFlip();
    EndHandling(Handled::AS_USUAL, MakeMessage(MSG_NEW_GAME));
}
