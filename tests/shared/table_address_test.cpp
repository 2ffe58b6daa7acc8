/*
 * Takes TableAddress round its whole path: text read into a host and a port, the pair shown again
 * as text, and the pair turned into a socket address. Tables of cases feed the loops, and
 * SCOPED_TRACE adds the row's own text to a failure. Only the finding test uses the socket layer's
 * lookup, so it alone brackets its loop with NetStartup and NetCleanup.
 */
#include "shared/table_address.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/net.h"

namespace {

// A host and a port that no row below reads to, so finding them again after a refusal shows that
// Read changed neither.
const char* const UNTOUCHED = "192.0.2.9";
constexpr int UNTOUCHED_PORT = 4999;

struct ReadCase {
    const char* text;
    bool reads;
    const char* host;  // what it reads to, or the words it is refused with
    // Stays 0 in the refused rows, where the test compares with UNTOUCHED_PORT instead.
    int port;
};

// Rows without a port expect 4040, and "h:04041" expects 4041, so a leading zero means decimal and
// not octal. A host of digits and dots alone has to be a full IPv4 address: "4041" is refused as a
// bad address, not taken for a port. Every row with more than one colon gets the IPv6 words, even
// "h:1:2".
const ReadCase READ_CASES[] = {
    {"192.168.0.10", true, "192.168.0.10", 4040},
    {"192.168.0.10:4041", true, "192.168.0.10", 4041},
    {"localhost", true, "localhost", 4040},
    {"table-3.club_room:65535", true, "table-3.club_room", 65535},
    {"h:1", true, "h", 1},
    {"h:04041", true, "h", 4041},
    {"", false, "주소가 비어 있습니다", 0},
    {":4041", false, "주소가 비어 있습니다", 0},
    {"127.1", false, "주소는 192.168.0.10 같은 IPv4 주소입니다", 0},
    {"1.2.3:4041", false, "주소는 192.168.0.10 같은 IPv4 주소입니다", 0},
    {"256.0.0.1", false, "주소는 192.168.0.10 같은 IPv4 주소입니다", 0},
    {"4041", false, "주소는 192.168.0.10 같은 IPv4 주소입니다", 0},
    {"h:", false, "':' 뒤에 포트 번호가 없습니다", 0},
    {"h:0", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h:65536", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h:100000", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h:999999999999999999999", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h:-1", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h:+1", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h: 1", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"h:4041x", false, "포트는 1에서 65535 사이의 수입니다", 0},
    {"::1", false, "IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요", 0},
    {"[::1]:4040", false, "IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요", 0},
    {"fe80::1%eth0", false, "IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요", 0},
    {"h:1:2", false, "IPv6 주소는 쓸 수 없습니다. 192.168.0.10 같은 IPv4 주소나 컴퓨터 이름을 주세요", 0},
    // Whatever could move a cursor or reach a shell stays out.
    {"a b", false, "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다", 0},
    {"\x1b[2Jhost", false, "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다", 0},
    {"host;reboot", false, "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다", 0},
    {"-x", false, "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다", 0},
    {"--help:4041", false, "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다", 0},
    {"서버", false, "주소에는 영문자, 숫자, '-', '.', '_' 만 쓰고, '-' 로 시작하지 않습니다", 0},
};

TEST(TableAddress, ReadsAddressAndPortAndRefusesWithWordsLeavingItAsItWas) {
    for (const ReadCase& c : READ_CASES) {
        SCOPED_TRACE(c.text);
        // Made anew for each row, so that a refusal is measured against the untouched pair and not
        // against what an earlier row read.
        TableAddress address(UNTOUCHED, UNTOUCHED_PORT);
        const char* refusal = address.Read(c.text);
        if (c.reads) {
            EXPECT_EQ(refusal, nullptr);
            EXPECT_EQ(address.Host(), c.host);
            EXPECT_EQ(address.Port(), c.port);
        } else {
            ASSERT_NE(refusal, nullptr);
            EXPECT_STREQ(refusal, c.host);
            EXPECT_EQ(address.Host(), UNTOUCHED);
            EXPECT_EQ(address.Port(), UNTOUCHED_PORT);
        }
    }
}

TEST(TableAddress, ShowsThePortOnlyWhenItIsNotTheUsualOne) {
    EXPECT_EQ(TableAddress().Shown(), "127.0.0.1");
    EXPECT_EQ(TableAddress("10.0.0.2", SERVER_PORT).Shown(), "10.0.0.2");
    EXPECT_EQ(TableAddress("10.0.0.2", 4041).Shown(), "10.0.0.2:4041");
    // What is shown reads back to the same table.
    TableAddress read;
    // The temporaries behind c_str() live until this whole expression ends, so Read can still use
    // the characters while it runs.
    ASSERT_EQ(read.Read(TableAddress("club", 5000).Shown().c_str()), nullptr);
    EXPECT_EQ(read.Shown(), "club:5000");
}

struct FindCase {
    const char* host;
    const char* ipv4;  // nullptr: no IPv4 address to be found
};

// Names from the system's own hosts file, which every machine and wine
// have; ".invalid" is a name no resolver may know.
const FindCase FIND_CASES[] = {
    {"127.0.0.1", "127.0.0.1"},
    {"10.1.2.3", "10.1.2.3"},
    {"localhost", "127.0.0.1"},
    {"LOCALHOST", "127.0.0.1"},
    {"no-such-table.invalid", nullptr},
};

TEST(TableAddress, FindsDottedAddressesAndNamesWithTheirPort) {
    ASSERT_EQ(NetStartup(), 0);
    for (const FindCase& c : FIND_CASES) {
        SCOPED_TRACE(c.host);
        SocketAddress found{};
        const char* why = TableAddress(c.host, 4041).Find(found);
        if (c.ipv4 == nullptr) {
            ASSERT_NE(why, nullptr);
            EXPECT_STREQ(why, "이 이름의 IPv4 주소를 찾지 못했습니다. 이름이 맞는지 확인하여 주세요");
            // A name that is not found ends its row here; what `found` holds then is not checked.
            continue;
        }
        ASSERT_EQ(why, nullptr);
        uint32_t expected = 0;
        // Parses the expected address with the socket layer's own reader, so both numbers have the
        // same byte order on any machine.
        ASSERT_TRUE(NetParseDottedAddress(c.ipv4, expected));
        EXPECT_EQ(found.family, NET_FAMILY_IPV4);
        EXPECT_EQ(found.ipv4, expected);
        // The port is kept in network order: 4041 is 0x0FC9, which a little-endian machine holds
        // as 0xC90F.
        EXPECT_EQ(found.port, NetPortToNetworkOrder(4041));
    }
    NetCleanup();
}

// The reader behind --port as well as ADDRESS:PORT.
TEST(TableAddress, PortReaderTakesOnlyDigitsInRange) {
    struct PortCase {
        const char* text;
        int port;  // 0: refused
    };
    const PortCase cases[] = {{"1", 1}, {"4040", 4040}, {"65535", 65535}, {"", 0}, {"0", 0}, {"65536", 0},
                              {"-4041", 0}, {"4041 ", 0}, {"0x10", 0}, {"123456", 0}};
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a reader that returned true without setting the port would fail
        // below.
        int port = -1;
        // The table's 0 becomes an expected false; it can stand for a refusal because 0 is itself
        // no valid port.
        EXPECT_EQ(ReadPort(c.text, port), c.port != 0);
        if (c.port != 0) {
            EXPECT_EQ(port, c.port);
        }
    }
}

}  // namespace
