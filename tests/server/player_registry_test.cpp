/*
 * Drives PlayerRegistry directly: players named by single letters are seated on real connected
 * sockets, and the ring of records is read back as a string such as "ABC" to compare with a table
 * of cases. Each test builds its own registry and connections, but removals go through the global
 * gameTable, which outlives both and can hold a turn on one of the records. A test therefore
 * empties its registry at the end, before the destructor can close sockets the pairs still own.
 * The one test of that destructor skips this and marks the descriptors as closed instead.
 */
#include "server/player_registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "server/globals.h"
#include "tests/server/server_test_support.h"
#include "tests/support/socket_pair.h"

namespace {

// Expected when a registry that holds players has none on the given connection; removal from an
// empty registry also returns false but prints nothing.
const char* const NOT_FOUND = "에러 : 삭제할 클라이언트를 찾을수 없습니다\n";

// Players are single letters A to H, each with a connection of its own.
struct Letters {
    // 'A' maps to index 0 and 'H' to index 7 with no range check, so the case tables may use these
    // eight letters and no others.
    SocketHandle SocketOf(char letter) const { return connections[letter - 'A'].server; }
    int PeerOf(char letter) const { return connections[letter - 'A'].peer; }
    SocketPair connections[8];
};

// The letter and its terminator make a one-character name, which is what lets the order helpers
// spell the ring with one letter per record.
bool Seat(PlayerRegistry& registry, const Letters& letters, char letter) {
    char name[2] = {letter, '\0'};
    return registry.AddPlayer(name, letters.SocketOf(letter));
}

// The ring read along `next` from the head, one letter per record.
std::string Order(const PlayerRegistry& registry) {
    std::string order;
    PlayerRecord* record = registry.GetHead();
    // A ring has no null at its end, so the count bounds the walk; with a count of zero the null
    // head is never followed.
    for (int32_t i = 0; i < registry.GetCount(); ++i, record = record->next) order += record->name;
    return order;
}

// The head still comes first, then the tail and on backwards, so a ring ABC reads "ACB".
std::string ReverseOrder(const PlayerRegistry& registry) {
    std::string order;
    PlayerRecord* record = registry.GetHead();
    for (int32_t i = 0; i < registry.GetCount(); ++i, record = record->prev) order += record->name;
    return order;
}

// Leaves nothing for the registry's destructor to close: the pairs own the
// descriptors.
void Empty(PlayerRegistry& registry) {
    while (registry.GetCount() > 0) registry.RemovePlayer(registry.GetHead()->socket, gameTable);
}

// Every link agrees with `count`: `count` steps along `next` from the head
// meet every record once and come back to the head, `tail` is the record
// before the head, and `r.next.prev` is `r` everywhere.
::testing::AssertionResult RingHolds(const PlayerRegistry& registry) {
    PlayerRecord* head = registry.GetHead();
    int32_t count = registry.GetCount();
    if (count == 0) {
        if (head == nullptr) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "an empty registry has a head";
    }
    if (head == nullptr) return ::testing::AssertionFailure() << count << " records but no head";
    PlayerRecord* record = head;
    // At the last step `record->next` should be the head, so the link that closes the ring is
    // checked along with the others.
    for (int32_t i = 0; i < count; ++i, record = record->next) {
        if (record->next->prev != record) return ::testing::AssertionFailure() << "next.prev broken at " << i;
        // Catches a count larger than the ring: two records with a count of 3 meet the head again
        // at step 2.
        if (i > 0 && record == head) return ::testing::AssertionFailure() << "the head comes back after " << i;
    }
    // Catches a count smaller than the ring: three records with a count of 2 end the walk on the
    // third record instead of the head.
    if (record != head) return ::testing::AssertionFailure() << "count steps do not lead back to the head";
    return ::testing::AssertionSuccess();
}

struct RingCase {
    const char* title;
    const char* steps;    // "+A" seats A, "-A" removes A's connection
    const char* order;    // the ring afterwards, from the head along next
    bool lastResult;      // what the last operation returned
    const char* printed;  // the console meanwhile
};

// In the last two rows A's connection has two records and one removal must take both. In A-B-A
// they are neighbours across the link that closes the ring; in A-B-C-A-D they stand apart. One of
// them is the head each time, so the head also has to move on to B.
const RingCase RING_CASES[] = {
    {"one record rings on itself", "+A", "A", true, ""},
    {"joins append at the tail", "+A+B+C", "ABC", true, ""},
    {"removing the head", "+A+B+C-A", "BC", true, ""},
    {"removing the tail", "+A+B+C-C", "AB", true, ""},
    {"removing the middle", "+A+B+C-B", "AC", true, ""},
    {"removing the only record", "+A-A", "", true, ""},
    {"a fresh ring after emptying", "+A-A+B", "B", true, ""},
    {"removing a stranger", "+A+B-C", "AB", false, NOT_FOUND},
    {"removing from an empty registry", "-A", "", false, ""},
    {"a connection that joined twice leaves no record", "+A+B+A-A", "B", true, ""},
    {"records of a twice-joined connection apart", "+A+B+C+A+D-A", "BCD", true, ""},
};

TEST(PlayerRegistry, RingKeepsItsLinksThroughEveryAddAndRemove) {
    for (const RingCase& ringCase : RING_CASES) {
        SCOPED_TRACE(ringCase.title);
        Letters letters;
        CapturedConsole console;
        PlayerRegistry registry;
        bool result = true;
        // A step is a sign and a letter, so the pointer moves by two; a string of odd length would
        // jump over its terminator.
        for (const char* step = ringCase.steps; *step != '\0'; step += 2) {
            result = step[0] == '+' ? Seat(registry, letters, step[1])
                                    : registry.RemovePlayer(letters.SocketOf(step[1]), gameTable);
            // The ring is checked after each step, not just at the end, so a link broken by one
            // step and mended by a later one still fails. The message prints the steps from the
            // failing one onward.
            EXPECT_TRUE(RingHolds(registry)) << "after step " << step;
        }
        EXPECT_EQ(Order(registry), ringCase.order);
        EXPECT_EQ(result, ringCase.lastResult);
        EXPECT_EQ(console.Text(), ringCase.printed);
        Empty(registry);
    }
}

// Before a deal on a table with computer players, the waiting who have shown
// they are there go first in line; the ring stays whole either way.
TEST(PlayerRegistry, PresentWaitingPlayersGoFirstInLine) {
    // The first four records are the table and keep their places even when marked present. With
    // "HFA" marked, A does not move, and of the waiting E, F, G, H the present F and H go ahead of
    // E and G in joining order, not in the order they were marked: ABCDFHEG.
    const struct LineCase {
        const char* title;
        const char* seats;
        const char* present;
        const char* order;
    } cases[] = {
        {"nobody waits", "ABCD", "CD", "ABCD"},
        {"nobody waiting has shown it", "ABCDEF", "AB", "ABCDEF"},
        {"the last in line alone", "ABCDEFGH", "H", "ABCDHEFG"},
        {"each group keeps its order", "ABCDEFGH", "HFA", "ABCDFHEG"},
        {"all of them: nothing moves", "ABCDEFG", "GEF", "ABCDEFG"},
    };
    for (const LineCase& line : cases) {
        SCOPED_TRACE(line.title);
        Letters letters;
        PlayerRegistry registry;
        for (const char* seat = line.seats; *seat != '\0'; ++seat) Seat(registry, letters, *seat);
        for (const char* shown = line.present; *shown != '\0'; ++shown) {
            // The result is used without a null check, so a letter in `present` must also appear
            // in `seats`.
            registry.FindPlayer(letters.SocketOf(*shown))->present = true;
        }
        registry.LinePresentFirst();
        EXPECT_TRUE(RingHolds(registry));
        EXPECT_EQ(Order(registry), line.order);
        std::string order = line.order;
        // Builds the expected backward reading: the head, then the rest reversed. `rend() - 1`
        // leaves out the head, which is already there, so ABCDHEFG becomes AGFEHDCB.
        EXPECT_EQ(ReverseOrder(registry), order.substr(0, 1) + std::string(order.rbegin(), order.rend() - 1));
        Empty(registry);
    }
}

// A seat at the table is no waiting place; each address holds at most its
// share of the places beyond the seats.
TEST(PlayerRegistry, AnAddressWaitsOnlyInItsShareOfPlaces) {
    // The first four records count as seats and the rest as waiting. In "111121" with a limit of
    // 2, the waiting are one '2' and one '1', so address '1' still has room; in "1111211" two of
    // the three waiting are '1', so it has none.
    const struct RoomCase {
        const char* title;
        const char* addresses;  // one digit per registered player, in order
        int limit;              // 0 leaves the registry's own
        char joining;
        bool room;
    } cases[] = {
        {"a free seat", "111", 1, '1', true},
        {"the seats are no waiting places", "1111", 1, '1', true},
        {"its one place taken", "11111", 1, '1', false},
        {"another address beside it", "11111", 1, '2', true},
        {"two places, one taken", "111121", 2, '1', true},
        {"two places, both taken", "1111211", 2, '1', false},
        {"the whole list unless limited", "1111111", 0, '1', true},
    };
    for (const RoomCase& room : cases) {
        SCOPED_TRACE(room.title);
        Letters letters;
        PlayerRegistry registry;
        if (room.limit > 0) registry.LimitWaitingPerAddress(room.limit);
        for (int at = 0; room.addresses[at] != '\0'; ++at) {
            char letter = static_cast<char>('A' + at);
            Seat(registry, letters, letter);
            // AddPlayer takes no address, so it is set on the record afterwards. The digit's
            // character code serves as the address, and the joining digit is cast the same way
            // below, so equal digits are equal addresses.
            registry.FindPlayer(letters.SocketOf(letter))->address = static_cast<uint32_t>(room.addresses[at]);
        }
        EXPECT_EQ(registry.HasRoomFrom(static_cast<uint32_t>(room.joining)), room.room);
        Empty(registry);
    }
}

TEST(PlayerRegistry, PrevWalksTheRingBackwards) {
    Letters letters;
    PlayerRegistry registry;
    for (char letter : {'A', 'B', 'C'}) Seat(registry, letters, letter);
    EXPECT_EQ(Order(registry), "ABC");
    EXPECT_EQ(ReverseOrder(registry), "ACB");
    EXPECT_EQ(registry.GetHead()->prev->next, registry.GetHead());
    Empty(registry);
}

TEST(PlayerRegistry, NewRecordStartsWithoutScoresOrCards) {
    Letters letters;
    PlayerRegistry registry;
    char longName[NAME_SIZE];
    // With all NAME_SIZE bytes filled, the registry has to cut the name itself; it keeps
    // NOTICE_LIMIT characters and a terminator.
    std::memset(longName, 'n', sizeof(longName));  // no terminator in the field
    ASSERT_TRUE(registry.AddPlayer(longName, letters.SocketOf('A')));
    PlayerRecord* record = registry.GetHead();
    EXPECT_EQ(std::string(record->name), std::string(NOTICE_LIMIT, 'n'));
    EXPECT_EQ(record->wins, 0);
    EXPECT_EQ(record->losses, 0);
    EXPECT_EQ(record->handCount, 0);
    // A new record is active before any deal; IsActive still refuses it until `dealt` is set as
    // well.
    EXPECT_TRUE(record->active);
    EXPECT_EQ(record->hand, nullptr);
    EXPECT_EQ(record->faceUp, nullptr);
    EXPECT_EQ(record->socket, letters.SocketOf('A'));
    Empty(registry);
}

std::string Repeated(const char* text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A name never ends in half a character, however it arrives.
TEST(PlayerRegistry, NamesAreKeptInWholeCharacters) {
    // The Hangul case counts two bytes a character: 128 of them fill 256 bytes, the terminator
    // needs the last one, and the 128th character, now cut in half, goes too, leaving 127. An
    // execution character set with longer Hangul would make the copy below overrun the field.
    struct NameCase {
        const char* title;
        std::string sent;  // the field's bytes; the rest of the field is zero
        std::string kept;
    } const cases[] = {
        {"whole characters stay", "철수a", "철수a"},
        {"a lone lead byte at the end goes", "ab\x81", "ab"},
        {"256 bytes of Hangul without a terminator lose the last character", Repeated("가", 128),
         Repeated("가", 127)},
        {"255 single bytes and a lead byte lose the lead byte", std::string(255, 'c') + "\xB0",
         std::string(255, 'c')},
    };
    for (const NameCase& name : cases) {
        SCOPED_TRACE(name.title);
        Letters letters;
        PlayerRegistry registry;
        // The copy below brings no terminator, so the zeroed rest of the field ends the shorter
        // names.
        char field[NAME_SIZE] = {};
        std::memcpy(field, name.sent.data(), name.sent.size());
        ASSERT_TRUE(registry.AddPlayer(field, letters.SocketOf('A')));
        EXPECT_EQ(std::string(registry.GetHead()->name), name.kept);
        KeepWholeName(field);
        EXPECT_EQ(std::string(field), name.kept) << "a message's name field is kept the same way";
        Empty(registry);
    }
}

// Ending the connection is the server's departure, closing it its session's.
TEST(PlayerRegistry, RemovalLeavesTheConnectionAsItIs) {
    Letters letters;
    PlayerRegistry registry;
    Seat(registry, letters, 'A');
    Seat(registry, letters, 'B');
    ASSERT_TRUE(registry.RemovePlayer(letters.SocketOf('A'), gameTable));
    // F_GETFD fails on a closed descriptor and otherwise changes nothing, so it shows that the
    // number is still open. The record sent next shows that the connection was not shut down
    // either.
    EXPECT_NE(fcntl(letters.SocketOf('A'), F_GETFD), -1);
    ASSERT_TRUE(SendRecord(letters.SocketOf('A'), MakeMessage(MSG_CHAT)));
    EXPECT_TRUE(ReceivesInOrder(letters.PeerOf('A'), {{MSG_CHAT}}));
    EXPECT_TRUE(SendRecord(letters.PeerOf('B'), MakeMessage(MSG_CHAT)));
    Empty(registry);
}

TEST(PlayerRegistry, DestructorClosesEveryRemainingConnection) {
    Letters letters;
    {
        // The inner scope ends the registry's life while the pairs live on, so both ends can be
        // examined after its destructor has run.
        PlayerRegistry registry;
        Seat(registry, letters, 'A');
        Seat(registry, letters, 'B');
    }
    for (char letter : {'A', 'B'}) {
        EXPECT_EQ(fcntl(letters.SocketOf(letter), F_GETFD), -1);
        EXPECT_EQ(errno, EBADF);
        EXPECT_TRUE(SeesClosed(letters.PeerOf(letter)));
        // Left in place, the old number could be closed a second time by the pair that owns it,
        // perhaps after another socket had been given the same number.
        letters.connections[letter - 'A'].server = -1;  // already closed
    }
}

TEST(PlayerRegistry, IsActiveOnlyForAnActiveDealtRecordOfThatConnection) {
    Letters letters;
    PlayerRegistry registry;
    EXPECT_FALSE(registry.IsActive(letters.SocketOf('A')));
    Seat(registry, letters, 'A');
    Seat(registry, letters, 'B');
    EXPECT_FALSE(registry.IsActive(letters.SocketOf('B'))) << "not dealt into a game yet";
    // Joins append at the tail, so the record after the head is B's.
    registry.GetHead()->next->dealt = true;
    EXPECT_TRUE(registry.IsActive(letters.SocketOf('B')));
    EXPECT_FALSE(registry.IsActive(letters.SocketOf('C')));
    // `dealt` stays true here, so the change to false below comes from `active` alone; the record
    // remains registered and can still be found.
    registry.GetHead()->next->active = false;
    EXPECT_FALSE(registry.IsActive(letters.SocketOf('B')));
    EXPECT_EQ(registry.FindPlayer(letters.SocketOf('B')), registry.GetHead()->next);
    Empty(registry);
}

struct TurnCase {
    const char* title;
    const char* seats;   // in joining order; a repeated letter joined twice
    char turnAt;         // the first record of this letter holds the turn
    char removed;
    char turnAfter;      // '-' for no turn
};

// In the last row the turn is on the first A, and the record after it is A's second one, which the
// same removal takes, so the turn has to go on to B.
const TurnCase TURN_CASES[] = {
    {"the turn passes to the next record", "ABC", 'B', 'B', 'C'},
    {"from the tail it passes to the head", "ABC", 'C', 'C', 'A'},
    {"removing another player keeps the turn", "ABC", 'A', 'C', 'A'},
    {"the only player takes the turn along", "A", 'A', 'A', '-'},
    {"past every record of a twice-joined connection", "AAB", 'A', 'A', 'B'},
};

TEST(PlayerRegistry, RemovingTheTurnPlayerHandsTheTurnOn) {
    for (const TurnCase& turnCase : TURN_CASES) {
        SCOPED_TRACE(turnCase.title);
        Letters letters;
        PlayerRegistry registry;
        for (const char* seat = turnCase.seats; *seat != '\0'; ++seat) Seat(registry, letters, *seat);
        // The global table gets this registry's ring before SetTurn is asked to find a player in
        // it.
        gameTable.Deal(registry.GetHead(), registry.GetCount());
        ASSERT_TRUE(gameTable.SetTurn(letters.SocketOf(turnCase.turnAt)));
        registry.RemovePlayer(letters.SocketOf(turnCase.removed), gameTable);
        PlayerRecord* turn = gameTable.GetTurnPlayer();
        if (turnCase.turnAfter == '-') {
            EXPECT_EQ(turn, nullptr);
        } else {
            ASSERT_NE(turn, nullptr);
            EXPECT_EQ(turn->name[0], turnCase.turnAfter);
        }
        Empty(registry);
        // Emptying removes the turn's holder as well, and the last removal must leave no turn;
        // otherwise gameTable would carry a record of this registry into the next case.
        EXPECT_EQ(gameTable.GetTurnPlayer(), nullptr);
    }
}

}  // namespace
