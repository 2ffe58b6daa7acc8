// The build turns every string literal into CP949; the game's pictures are
// laid out on these exact bytes.
#include <gtest/gtest.h>

#include <string>

namespace {

struct LiteralCase {
    const char* literal;
    const char* bytes;
};

const LiteralCase LITERALS[] = {
    {"│", "\xA6\xA2"}, {"─", "\xA6\xA1"}, {"┌", "\xA6\xA3"}, {"┐", "\xA6\xA4"}, {"└", "\xA6\xA6"},
    {"┘", "\xA6\xA5"}, {"＼", "\xA1\xAC"}, {"／", "\xA3\xAF"}, {"￣", "\xA3\xFE"}, {"＿", "\xA3\xDF"},
    {"∨", "\xA1\xFD"}, {"♡", "\xA2\xBD"}, {"가", "\xB0\xA1"}, {"땡", "\xB6\xAF"}, {"A }", "A }"},
    {"┌────────┐", "\xA6\xA3\xA6\xA1\xA6\xA1\xA6\xA1\xA6\xA1\xA6\xA1\xA6\xA1\xA6\xA1\xA6\xA1\xA6\xA4"},
    {"  │＼  ", "  \xA6\xA2\xA1\xAC  "},
};

TEST(ExecutionCharset, LiteralsAreCp949Bytes) {
    for (const LiteralCase& test : LITERALS) EXPECT_EQ(std::string(test.literal), std::string(test.bytes));
}

}  // namespace
