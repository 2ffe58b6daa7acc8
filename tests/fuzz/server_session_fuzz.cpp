// The server's handling of whatever its clients send, through the real
// sessions: an input seats up to six connections on socket pairs, feeds them
// records one at a time and closes them again. Everything the server sends
// back is held to the protocol's limits, and once every connection is gone no
// player, game or descriptor may be left.
//
// Input: one byte for the number of connections, four for the seed of the
// shuffle, then operations (see RunOperation) until the input ends.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "server/client_session.h"
#include "server/globals.h"
#include "tests/fuzz/fuzz_console.h"
#include "tests/support/named_record.h"

namespace {

constexpr int MOST_CONNECTIONS = 6;
// x86-64: where an idle session waits, in poll before it has joined or in
// the receive itself once it has.
constexpr int POLL_SYSCALL = 7;
constexpr int RECVMSG_SYSCALL = 47;
constexpr int MOST_CARDS = 56;
const char* const NAMES[MOST_CONNECTIONS] = {"사과", "포도", "딸기", "수박", "참외", "자두"};

[[noreturn]] void Fail(const char* what, int type) {
    std::fprintf(stderr, "server sent a record it must not send: %s (type %d)\n", what, type);
    __builtin_trap();
}

bool TailIsZero(const char* field, size_t width) {
    for (size_t at = FieldLength(field, width); at < width; ++at) {
        if (field[at] != 0) return false;
    }
    return true;
}

void CheckState(const GameMessage& state) {
    int cards = 0;
    for (const PlayerSnapshot& slot : state.players) {
        if (FieldLength(slot.name, NAME_SIZE) >= NAME_SIZE) Fail("unterminated name in a snapshot", state.type);
        if (slot.wins < 0 || slot.losses < 0) Fail("negative score", state.type);
        if (slot.handCount < 0 || slot.handCount > MOST_CARDS) Fail("impossible hand", state.type);
        if (slot.topFruit < FRUIT_NONE || slot.topFruit > FRUIT_GREEN) Fail("no such fruit", state.type);
        if (slot.topCount < 0 || slot.topCount > 5) Fail("no such count", state.type);
        if ((slot.topFruit == FRUIT_NONE) != (slot.topCount == 0)) Fail("half a top card", state.type);
        cards += slot.handCount;
    }
    if (cards > MOST_CARDS) Fail("more cards than the deck holds", state.type);
}

// What the server may send, by type; relayed chat and bells are the sender's
// own bytes and carry nothing the server vouches for.
void CheckOutgoing(const GameMessage& message) {
    switch (message.type) {
        case MSG_CHAT:
        case MSG_BELL:
        case MSG_NEW_GAME:
            return;
        case MSG_ENTERED:
            if (message.playerCount < 1) Fail("nobody entered", message.type);
            return;
        case MSG_LEFT:
            if (message.playerCount < 0) Fail("negative count", message.type);
            if (FieldLength(message.name, NAME_SIZE) >= NAME_SIZE) Fail("unterminated name", message.type);
            return;
        case MSG_NOTICE:
            if (FieldLength(message.text, TEXT_SIZE) > NOTICE_LIMIT) Fail("notice too long", message.type);
            if (!TailIsZero(message.text, TEXT_SIZE)) Fail("bytes behind a notice", message.type);
            return;
        case MSG_STATE:
            CheckState(message);
            return;
        default:
            Fail("a type only clients send, or none at all", message.type);
    }
}

// One client connection and the session that serves it.
struct Connection {
    int client = -1;  // our end, non-blocking
    int server = -1;  // the session's end; the session closes it
    std::thread session;
    std::atomic<pid_t> thread{0};
    std::atomic<bool> ended{false};
    std::string received;  // bytes of a record not yet complete

    bool Open() { return client >= 0 || session.joinable(); }
};

Connection connections[MOST_CONNECTIONS];
int connectionCount = 0;

void Connect(Connection& connection) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) __builtin_trap();
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    connection.client = ends[0];
    connection.server = ends[1];
    connection.received.clear();
    connection.thread = 0;
    connection.ended = false;
    connection.session = std::thread([&connection, socket = ends[1]] {
        connection.thread = static_cast<pid_t>(gettid());
        ClientSession(socket);
        connection.ended = true;
    });
    while (connection.thread == 0) sched_yield();
}

void CloseClientEnd(Connection& connection) {
    if (connection.client >= 0) close(connection.client);
    connection.client = -1;
}

void Drain(Connection& connection) {
    char chunk[65536];
    ssize_t got;
    while (connection.client >= 0 && (got = recv(connection.client, chunk, sizeof(chunk), 0)) > 0) {
        connection.received.append(chunk, static_cast<size_t>(got));
        while (connection.received.size() >= sizeof(GameMessage)) {
            GameMessage message;
            std::memcpy(&message, connection.received.data(), sizeof(message));
            connection.received.erase(0, sizeof(message));
            CheckOutgoing(message);
        }
    }
}

// Nothing else opens descriptors while a session ends, so its number cannot
// have been handed out again yet.
void CheckDescriptorReleased(const Connection& connection) {
    if (fcntl(connection.server, F_GETFD) != -1) {
        std::fprintf(stderr, "the server kept the descriptor of a connection that ended\n");
        __builtin_trap();
    }
}

// An idle session waits (in poll or in its receive) and holds no lock, and
// its socket has nothing for it: no bytes, no end, no error (each of which
// would wake it).
bool Idle(const Connection& connection) {
    pollfd waiting{connection.server, POLLIN | POLLRDHUP, 0};
    if (poll(&waiting, 1, 0) != 0) return false;
    std::string path = "/proc/self/task/" + std::to_string(connection.thread.load()) + "/syscall";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    int syscall = -1;
    bool read = std::fscanf(file, "%d", &syscall) == 1;
    std::fclose(file);
    return read && (syscall == POLL_SYSCALL || syscall == RECVMSG_SYSCALL);
}

bool AllIdleOnce() {
    // Every connection is read first: a session may be waiting to send to any.
    for (int index = 0; index < connectionCount; ++index) Drain(connections[index]);
    for (int index = 0; index < connectionCount; ++index) {
        Connection& connection = connections[index];
        if (connection.session.joinable() && connection.ended) {
            connection.session.join();
            CheckDescriptorReleased(connection);
            // The server let go of it; a client would see it closed and end.
            CloseClientEnd(connection);
        }
        if (connection.session.joinable() && !Idle(connection)) return false;
    }
    return !gameServer.Busy();
}

// Everything the last operation caused has happened: only then may the next
// one start, so that an input always plays out the same way.
void WaitUntilSettled() {
    for (;;) {
        if (AllIdleOnce()) {
            usleep(20);
            if (AllIdleOnce()) return;
        }
        sched_yield();
    }
}

bool Send(Connection& connection, const void* bytes, size_t length) {
    const char* next = static_cast<const char*>(bytes);
    while (length > 0 && connection.client >= 0) {
        ssize_t sent = send(connection.client, next, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EAGAIN) {
            Drain(connection);
            pollfd writable{connection.client, POLLOUT, 0};
            poll(&writable, 1, 10);
            continue;
        }
        if (sent <= 0) return false;
        next += sent;
        length -= static_cast<size_t>(sent);
    }
    return length == 0;
}

// Reads the input front to back; past its end every read gives zero bytes.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool AtEnd() const { return size == 0; }
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    void Bytes(void* out, size_t length) {
        size_t taken = length < size ? length : size;
        std::memcpy(out, data, taken);
        std::memset(static_cast<char*>(out) + taken, 0, length - taken);
        data += taken;
        size -= taken;
    }

private:
    const uint8_t* data;
    size_t size;
};

// Any type the input names, not only those the game knows.
GameMessage Record(int32_t type, const char* name) {
    GameMessage record = NamedRecord(MSG_JOIN, name);
    record.type = type;
    return record;
}

enum Operation {
    OPERATION_RECORD,           // a record of type 0 to 8 under the connection's own name
    OPERATION_CHAT_TEXT,        // a chat line whose text comes from the input
    OPERATION_FOREIGN_NAME,     // a record under another connection's name
    OPERATION_ANY_TYPE,         // a type from the input, any 32-bit value
    OPERATION_UNTERMINATED,     // name and text filled to their last byte
    OPERATION_RAW,              // up to 1880 bytes straight from the input
    OPERATION_HALF_AND_CLOSE,   // half a record, then the connection ends
    OPERATION_CLOSE,
    OPERATIONS,
};

GameMessage Compose(Operation operation, int index, InputReader& input) {
    switch (operation) {
        case OPERATION_RECORD:
            return Record(input.Byte() % 9, NAMES[index]);
        case OPERATION_CHAT_TEXT: {
            GameMessage chat = Record(MSG_CHAT, NAMES[index]);
            input.Bytes(chat.text, input.Byte() % TEXT_SIZE);
            return chat;
        }
        case OPERATION_FOREIGN_NAME:
            return Record(input.Byte() % 9, NAMES[input.Byte() % MOST_CONNECTIONS]);
        case OPERATION_ANY_TYPE: {
            int32_t type;
            input.Bytes(&type, sizeof(type));
            return Record(type, NAMES[index]);
        }
        case OPERATION_UNTERMINATED: {  // bytes that all read as the first half of a Korean character
            GameMessage record = Record(input.Byte() % 9, "");
            std::memset(record.name, 0x80 | input.Byte(), NAME_SIZE);
            std::memset(record.text, 0x80 | input.Byte(), TEXT_SIZE);
            return record;
        }
        default: {  // raw bytes, also for the record that is cut in half
            GameMessage record = Record(0, "");
            uint8_t high = input.Byte();
            input.Bytes(&record, (high << 8 | input.Byte()) % (sizeof(record) + 1));
            return record;
        }
    }
}

// One operation byte: the connection in its low three bits, what to do in the
// rest. A closed connection is connected anew by the next record for it, as
// long as no game runs (the server would refuse it then).
void RunOperation(InputReader& input) {
    uint8_t code = input.Byte();
    int index = (code & 7) % connectionCount;
    Operation operation = static_cast<Operation>((code >> 3) % OPERATIONS);
    Connection& connection = connections[index];
    if (operation == OPERATION_CLOSE) {
        CloseClientEnd(connection);
        return;
    }
    GameMessage record = Compose(operation, index, input);
    if (!connection.Open()) {
        GameServer::Guard guard;
        if (gameTable.IsInGame()) return;
    }
    if (!connection.Open()) Connect(connection);
    if (operation == OPERATION_HALF_AND_CLOSE) {
        Send(connection, &record, sizeof(record) / 2);
        CloseClientEnd(connection);
        return;
    }
    Send(connection, &record, sizeof(record));
}

void CheckNothingLeft() {
    if (playerRegistry.GetCount() != 0) {
        std::fprintf(stderr, "%d players left behind after every connection ended\n", playerRegistry.GetCount());
        __builtin_trap();
    }
    if (gameTable.IsInGame()) {
        std::fprintf(stderr, "a game still runs after every connection ended\n");
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzConsole(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    connectionCount = 1 + input.Byte() % MOST_CONNECTIONS;
    // A fixed seed makes an input replay the same deals every time.
    uint32_t seed;
    input.Bytes(&seed, sizeof(seed));
    gameTable.SeedShuffle(seed);
    while (!input.AtEnd()) {
        RunOperation(input);
        WaitUntilSettled();
    }
    for (int index = 0; index < connectionCount; ++index) CloseClientEnd(connections[index]);
    WaitUntilSettled();
    CheckNothingLeft();
    return 0;
}
