#include "bench/player_seats.h"

#include <cstring>
#include <string>

#include "bench/bench_host.h"
#include "bench/bench_output.h"
#include "shared/game_notices.h"

namespace {
constexpr int RECORD_TIMEOUT_MILLISECONDS = 10000;
constexpr const char* SEAT_NAMES[BENCH_SEATS] = {"벤치하나", "벤치둘", "벤치셋", "벤치넷"};
// A chat line of an ordinary length, in the game's own charset.
constexpr const char* CHAT_TEXT = "안녕하세요, 지연 시간을 재는 채팅 한 줄입니다";
}  // namespace

bool PlayerSeats::Connect(int port) {
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        if (!clients[seat].Connect(port)) {
            PrintBenchLine("cannot connect a player");
            return false;
        }
        NetTuneConnected(clients[seat].Fd());
        NetSetSendTimeout(clients[seat].Fd(), RECORD_TIMEOUT_MILLISECONDS);
        SetReceiveTimeout(clients[seat].Fd(), RECORD_TIMEOUT_MILLISECONDS);
        chats[seat] = RawClient::Chat(SEAT_NAMES[seat], CHAT_TEXT);
        turns[seat] = RawClient::Turn(SEAT_NAMES[seat]);
        bells[seat] = RawClient::Bell(SEAT_NAMES[seat]);
        joins[seat] = RawClient::Join(SEAT_NAMES[seat]);
        std::string notice = std::string(SEAT_NAMES[seat]) + TURN_NOTICE_END;
        CopyField(turnNotices[seat], sizeof(turnNotices[seat]), notice.c_str(), notice.size() + 1);
    }
    return true;
}

bool PlayerSeats::JoinGame() {
    GameMessage last;
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        // One join at a time: after seat 2 joins, seats 0 to 2 must each read MSG_ENTERED before
        // seat 3 sends its own join.
        if (!Send(seat, joins[seat]) || !ExpectEverywhere(seat + 1, MSG_ENTERED, last)) return false;
    }
    if (!ExpectEverywhere(BENCH_SEATS, MSG_NEW_GAME, last) || !ExpectEverywhere(BENCH_SEATS, MSG_STATE, last) ||
        !ExpectEverywhere(BENCH_SEATS, MSG_NOTICE, last)) {
        return false;
    }
    // Here `last` is the notice that the highest seat read.
    firstTurnSeat = SeatNamedByTurnNotice(last);
    if (firstTurnSeat < 0) PrintBenchLine("the first deal ends without a turn notice");
    return firstTurnSeat >= 0;
}

// Reads one record from each of the first `seats` seats and stops at the first that is missing or
// of another type. Each seat overwrites `last`.
bool PlayerSeats::ExpectEverywhere(int seats, MessageType type, GameMessage& last) {
    for (int seat = 0; seat < seats; ++seat) {
        if (!Receive(seat, last) || last.type != type) {
            PrintBenchLine("the server's answer to the joins is not the one of a game that starts");
            return false;
        }
    }
    return true;
}

bool PlayerSeats::Send(int seat, const GameMessage& record) {
    return NetSendAll(clients[seat].Fd(), &record, MESSAGE_SIZE);
}

bool PlayerSeats::Receive(int seat, GameMessage& record) {
    return NetReceiveAll(clients[seat].Fd(), &record, MESSAGE_SIZE);
}

int PlayerSeats::SeatNamedByTurnNotice(const GameMessage& record) const {
    if (record.type != MSG_NOTICE) return -1;
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        if (FieldsEqual(record.text, TEXT_SIZE, turnNotices[seat], sizeof(turnNotices[seat]))) return seat;
    }
    return -1;
}

int PlayerSeats::SeatNamedByNotice(const GameMessage& record, const char* ending) const {
    if (record.type != MSG_NOTICE) return -1;
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        std::string notice = std::string(SEAT_NAMES[seat]) + ending;
        if (FieldsEqual(record.text, TEXT_SIZE, notice.c_str(), notice.size() + 1)) return seat;
    }
    return -1;
}

int PlayerSeats::SeatNamed(const char* name) const {
    for (int seat = 0; seat < BENCH_SEATS; ++seat) {
        if (FieldsEqual(name, NAME_SIZE, SEAT_NAMES[seat], std::strlen(SEAT_NAMES[seat]) + 1)) return seat;
    }
    return -1;
}
