/*
 * Connects to an address, sends one join and sorts what happens into a TableAnswer. Connecting,
 * sending and receiving all draw on the single deadline AskTable sets, so a slow step leaves less
 * time for the next. Whether any byte arrived before things stopped decides between several of the
 * answers.
 */
#include "launcher/table_probe.h"

#include <chrono>

#include "shared/game_message.h"

namespace {

using Clock = std::chrono::steady_clock;

// A passed deadline gives 0, so the waits are never handed a negative time.
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool SendWhole(SocketHandle socket, const GameMessage& message, Clock::time_point deadline) {
    const char* next = reinterpret_cast<const char*>(&message);
    size_t left = sizeof(message);
    while (left > 0) {
        long long sent = NetSendSome(socket, next, left);
        if (sent < 0) return false;
        next += sent;
        left -= static_cast<size_t>(sent);
        // A send that took nothing waits here too, instead of spinning on a full socket.
        if (left > 0 && NetWaitWritable(&socket, 1, MillisecondsLeft(deadline)) == 0) return false;
    }
    return true;
}

// The server sends every type but the join, and ends its names and texts
// inside their fields; a stream of zeros or of text is none of that.
bool IsServerRecord(const GameMessage& record) {
    return record.type > MSG_JOIN && record.type <= MSG_NEW_GAME && FieldLength(record.name, NAME_SIZE) < NAME_SIZE &&
           FieldLength(record.text, TEXT_SIZE) < TEXT_SIZE;
}

TableAnswer ReadAnswer(SocketHandle socket, Clock::time_point deadline) {
    GameMessage record{};
    char* next = reinterpret_cast<char*>(&record);
    size_t received = 0;
    while (received < sizeof(record)) {
        // Ten bytes followed by quiet are NOT_A_RECORD, not SILENT: something spoke, but never
        // finished a record.
        if (!NetWaitReadable(socket, MillisecondsLeft(deadline)))
            return received == 0 ? TableAnswer::SILENT : TableAnswer::NOT_A_RECORD;
        long long got = NetReceiveSome(socket, next + received, sizeof(record) - received);
        // The same split for a closed or failed connection; a count of 0 goes round and waits
        // again under the same deadline.
        if (got < 0) return received == 0 ? TableAnswer::TURNED_AWAY : TableAnswer::NOT_A_RECORD;
        received += static_cast<size_t>(got);
    }
    return IsServerRecord(record) ? TableAnswer::GAME_SERVER : TableAnswer::NOT_A_RECORD;
}

}  // namespace

TableAnswer AskTable(const SocketAddress& address) {
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(PROBE_SECONDS);
    SocketHandle probe = NetCreateTcpSocket();
    if (probe == INVALID_SOCKET_HANDLE) return TableAnswer::NOBODY;
    TableAnswer answer = TableAnswer::NOBODY;
    if (NetConnectWithin(probe, address, MillisecondsLeft(deadline))) {
        // A server that closed at once may have refused the join's bytes.
        answer = SendWhole(probe, MakeMessage(MSG_JOIN), deadline) ? ReadAnswer(probe, deadline) : TableAnswer::TURNED_AWAY;
    }
    NetClose(probe);
    return answer;
}
