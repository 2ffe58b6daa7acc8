// Writes the seed corpora under the folder it is given (tests/fuzz/corpus):
// inputs that play the ordinary game, so the fuzzers start from the paths a
// real table takes and mutate from there. Run by hand when the input formats
// change; the seeds are committed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared/game_message.h"
#include "tests/support/named_record.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The folder must exist already, since fopen creates only the file. fclose is checked because
// buffered bytes may not be written until then, and it comes first in the condition so that the
// file is closed even after a short write.
bool WriteSeed(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Copies the record as it lies in memory, which is how the client fuzz targets copy it back into a
// GameMessage.
void Append(Bytes& bytes, const GameMessage& message) {
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&message);
    bytes.insert(bytes.end(), raw, raw + sizeof(message));
}

GameMessage Snapshot(const int32_t fruits[4], const int32_t counts[4]) {
    const char* names[4] = {"사과", "포도", "이름이아주아주긴플레이어", "수박"};
    GameMessage state = MakeMessage(MSG_STATE);
    for (int slot = 0; slot < 4; ++slot) {
        CopyField(state.players[slot].name, NAME_SIZE, names[slot], NAME_SIZE);
        // Over the four slots wins run 0, 7, 14, 21 and losses 0, 50, 100, 150, so one picture
        // holds numbers of one, two and three digits.
        state.players[slot].wins = slot * 7;
        state.players[slot].losses = slot * 50;
        state.players[slot].handCount = 14 - slot;
        state.players[slot].topFruit = fruits[slot];
        state.players[slot].topCount = counts[slot];
    }
    return state;
}

// The operation codes of server_session_fuzz: connection in the low three
// bits, the operation above them.
enum { RECORD = 0, CHAT_TEXT = 1, FOREIGN_NAME = 2, ANY_TYPE = 3, UNTERMINATED = 4, RAW = 5, HALF = 6, CLOSE = 7 };

// The shift binds tighter than the |: connection 1 with FOREIGN_NAME is 1 | 2 << 3 = 17.
// `connection` must stay below 8 or it would spill into the operation's bits.
unsigned char Code(int connection, int operation) { return static_cast<unsigned char>(connection | operation << 3); }

// The first byte holds the number of connections less one, so 4 is stored as 3. The four bytes
// after it are the same in every session seed.
Bytes SessionStart(int connections) {
    return Bytes{static_cast<unsigned char>(connections - 1), 0x10, 0x20, 0x30, 0x40};
}

void Join(Bytes& input, int connection) {
    input.push_back(Code(connection, RECORD));
    input.push_back(MSG_JOIN);
}

// Two bytes stand for a whole record: connection 2 sending MSG_TURN is Code(2, RECORD) = 2, then
// the type cut to one byte.
void Play(Bytes& input, int connection, MessageType type) {
    input.push_back(Code(connection, RECORD));
    input.push_back(static_cast<unsigned char>(type));
}

// Builds three scripts of operations: flips alone, flips with competing bells, and a mix of odd or
// broken input. Writing stops at the first seed that fails.
bool WriteSessionSeeds(const std::string& folder) {
    Bytes wholeGame = SessionStart(4);
    for (int connection = 0; connection < 4; ++connection) Join(wholeGame, connection);
    // The flips go round the connections in order, fifteen for each.
    for (int flip = 0; flip < 60; ++flip) Play(wholeGame, flip % 4, MSG_TURN);

    Bytes bells = SessionStart(4);
    for (int connection = 0; connection < 4; ++connection) Join(bells, connection);
    // Two other connections ring after each flip: at flip 3 connection 3 turns a card, then 0 and
    // 1 ring.
    for (int flip = 0; flip < 24; ++flip) {
        Play(bells, flip % 4, MSG_TURN);
        Play(bells, (flip + 1) % 4, MSG_BELL);
        Play(bells, (flip + 2) % 4, MSG_BELL);
    }

    Bytes hostile = SessionStart(5);
    // The fifth connection joins and chats before the other four join, so five joins are sent in
    // all.
    Join(hostile, 4);
    // The 5 is the number of letters that follow; keep the two in step when changing the text.
    hostile.insert(hostile.end(), {Code(4, CHAT_TEXT), 5, 'h', 'e', 'l', 'l', 'o'});
    for (int connection = 0; connection < 4; ++connection) Join(hostile, connection);
    // Each code is followed by its own operands, so adding or dropping a byte would shift the
    // meaning of what comes after. The four bytes after ANY_TYPE, read as a little-endian 32-bit
    // number, are 2147483647, the largest int32_t.
    hostile.insert(hostile.end(), {Code(1, FOREIGN_NAME), MSG_CHAT, 0, Code(1, FOREIGN_NAME), MSG_BELL, 0,
                                   Code(2, FOREIGN_NAME), MSG_TURN, 0, Code(3, ANY_TYPE), 0xFF, 0xFF, 0xFF, 0x7F,
                                   Code(3, UNTERMINATED), MSG_CHAT, 0x21, 0x22, Code(0, UNTERMINATED), MSG_JOIN, 1, 2,
                                   Code(2, RAW), 0x00, 0x08, 6, 0, 0, 0});
    Play(hostile, 0, MSG_TURN);
    hostile.insert(hostile.end(), {Code(1, HALF), MSG_TURN, Code(0, CLOSE)});
    // Connection 0 joins again right after its CLOSE and connection 1 after its HALF, so the
    // script carries on past both.
    Join(hostile, 0);
    Join(hostile, 1);
    Play(hostile, 2, MSG_CHAT);

    return WriteSeed(folder, "whole_game", wholeGame) && WriteSeed(folder, "bells", bells) &&
           WriteSeed(folder, "hostile", hostile);
}

bool WriteReceiverSeeds(const std::string& folder) {
    const int32_t fruits[4] = {1, 2, 3, 4};
    const int32_t counts[4] = {5, 2, 3, 1};
    for (unsigned char console : {0, 1}) {
        // The braces make a vector of one byte with the value of `console`; parentheses would make
        // it a length, leaving the pipe's seed without its first byte. 0 is even and picks the
        // pipe, 1 the terminal.
        Bytes input{console};
        GameMessage entered = NamedRecord(MSG_ENTERED, "사과");
        entered.playerCount = 4;
        Append(input, entered);
        Append(input, NamedRecord(MSG_CHAT, "포도", "안녕하세요 /종"));
        Append(input, NamedRecord(MSG_NOTICE, "", "사과 님의 차례입니다"));
        Append(input, NamedRecord(MSG_BELL, "딸기"));
        Append(input, Snapshot(fruits, counts));
        Append(input, MakeMessage(MSG_NEW_GAME));
        GameMessage left = NamedRecord(MSG_LEFT, "수박");
        // One less than the 4 in the MSG_ENTERED record, as one player has left since.
        left.playerCount = 3;
        Append(input, left);
        if (!WriteSeed(folder, console ? "game_on_terminal" : "game_on_pipe", input)) return false;
    }
    return true;
}

// Writes each of the five tables once for each console, ten files in all.
bool WriteTableSeeds(const std::string& folder) {
    const int32_t noFruits[4] = {0, 0, 0, 0};
    const int32_t everyFruit[4] = {1, 2, 3, 4};
    const int32_t twos[4] = {2, 2, 2, 2};
    const int32_t fives[4] = {5, 5, 5, 5};
    // Used both as fruits and as counts: 5 is past the fruits 1 to 4 but an ordinary count, 0 is
    // what the empty table uses, and -1 and 9 lie outside both ranges.
    const int32_t outOfRange[4] = {-1, 5, 9, 0};
    struct {
        const char* name;
        const int32_t* fruits;
        const int32_t* counts;
    } tables[] = {
        {"empty", noFruits, noFruits},
        {"every_fruit", everyFruit, everyFruit},
        {"twos", everyFruit, twos},
        {"fives", everyFruit, fives},
        {"out_of_range", outOfRange, outOfRange},
    };
    for (const auto& table : tables) {
        for (unsigned char console : {0, 1}) {
            Bytes input{console};
            Append(input, Snapshot(table.fruits, table.counts));
            // The suffix keeps the two consoles' files apart: "twos" becomes twos_pipe and
            // twos_terminal.
            if (!WriteSeed(folder, std::string(table.name) + (console ? "_terminal" : "_pipe"), input)) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    std::string corpus = argv[1];
    // The three subfolders must exist beforehand. The first group that fails skips the rest, and
    // files written before it stay in place.
    bool written = WriteSessionSeeds(corpus + "/server_session_fuzz") &&
                   WriteReceiverSeeds(corpus + "/client_receiver_fuzz") &&
                   WriteTableSeeds(corpus + "/client_table_fuzz");
    if (!written) std::fprintf(stderr, "make_seeds: could not write the seeds under %s\n", argv[1]);
    // 1 means a seed could not be written; wrong usage returns 2.
    return written ? 0 : 1;
}
