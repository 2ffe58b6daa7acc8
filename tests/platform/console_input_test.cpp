// Keyboard lines: converted to CP949, cut to the caller's buffer at a whole
// character, with the end of input told apart from an empty line.
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

#include "tests/platform/console_capture.h"

namespace {

// Every line ReadLine gives for `input`, until it reports the end, and how
// many of each line's characters it replaced.
std::vector<std::string> LinesRead(const std::string& input, size_t size, const std::string& charset = "UTF-8",
                                   std::vector<size_t>* replaced = nullptr) {
    int sides[2];
    if (pipe(sides) != 0) return {"pipe failed"};
    std::thread feeder([&input, writeSide = sides[1]] {
        EXPECT_EQ(write(writeSide, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        close(writeSide);
    });
    std::vector<std::string> lines;
    {
        Console console(-1, sides[0], ConsoleOptions{false, charset});
        std::vector<char> buffer(size + 1, 'X');  // one spare byte shows any write past `size`
        while (console.ReadLine(buffer.data(), size)) {
            lines.push_back(size > 0 ? buffer.data() : "");
            if (replaced != nullptr) replaced->push_back(console.ReplacedInLastLine());
            EXPECT_EQ(buffer[size], 'X');
        }
        EXPECT_FALSE(console.ReadLine(buffer.data(), size));  // the end stays the end
    }
    feeder.join();
    close(sides[0]);
    return lines;
}

struct InputCase {
    const char* name;
    std::string input;
    size_t size;
    std::vector<std::string> lines;
    const char* charset = "UTF-8";
};

const InputCase INPUTS[] = {
    {"lines", "one\ntwo\n", 64, {"one", "two"}},
    {"empty lines count", "\n\nx", 64, {"", "", "x"}},
    {"no input at all", "", 64, {}},
    {"last line without line end", "abc", 64, {"abc"}},
    {"commands", Utf8(u8"/턴\n/종\n/카드\n"), 64, {"/턴", "/종", "/카드"}},
    {"cut at a whole character", Utf8(u8"가나다\n끝\n"), 6, {"가나", "끝"}},
    {"cut before a lead byte", Utf8(u8"abc가\n"), 5, {"abc"}},
    {"room for the zero only", "abc\n\n", 1, {"", ""}},
    {"no room at all", "abc\n", 0, {""}},
    {"emoji", Utf8(u8"a\U0001F600b\n"), 64, {"a?b"}},
    {"Thai letter", Utf8(u8"\u0E01\n"), 64, {"?"}},
    {"invalid UTF-8 bytes", "\xFF" "a\x80\n", 64, {"?a?"}},
    {"overlong UTF-8", "\xC0\xAF\n", 64, {"??"}},
    {"truncated character at line end", "a\xE2\x94\nb\n", 64, {"a?", "b"}},
    {"CP949 terminal, unassigned code", "\xB6\xAF! \xC9\xA1\n", 64, {"땡! ??"}, "CP949"},  // a "?" per broken byte
    {"EUC-KR terminal", "\xB6\xAF\xA6\xA2\n", 64, {"땡│"}, "EUC-KR"},
};

TEST(ConsoleInput, LinesAreConvertedAndCut) {
    for (const InputCase& test : INPUTS) EXPECT_EQ(LinesRead(test.input, test.size, test.charset), test.lines) << test.name;
}

// How many characters of each line came in as "?" for want of a CP949 form.
std::vector<size_t> ReplacedPerLine(const std::string& input, const std::string& charset) {
    std::vector<size_t> replaced;
    LinesRead(input, 64, charset, &replaced);
    return replaced;
}

struct ReplacedCase {
    const char* name;
    std::string input;
    std::vector<size_t> replaced;
    const char* charset = "UTF-8";
};

// The sender is told of what the others will see differently: every "?" the
// conversion made counts, a "?" typed as such never does.
TEST(ConsoleInput, EachLineSaysHowManyCharactersBecameQuestionMarks) {
    const ReplacedCase cases[] = {
        {"a check mark and an emoji", Utf8(u8"a\u2713b\U0001F600\n"), {2}},
        {"question marks typed as such", "a?b??\n", {0}},
        {"Korean and the table's signs", Utf8(u8"가♡─\n"), {0}},
        {"each line its own count", Utf8(u8"\u2713\nok\n\u2713\u2713\n"), {1, 0, 2}},
        {"invalid UTF-8 bytes", "\xFF" "a\x80\n", {2}},
        {"CP949 terminal, unassigned code", "\xB6\xAF \xC9\xA1\n", {2}, "CP949"},
    };
    for (const ReplacedCase& test : cases)
        EXPECT_EQ(ReplacedPerLine(test.input, test.charset), test.replaced) << test.name;
}

TEST(ConsoleInput, RestOfAVeryLongLineIsDropped) {
    std::string longLine;
    for (int i = 0; i < 100000; ++i) longLine += Utf8(u8"가");
    std::vector<std::string> lines = LinesRead(longLine + "\nnext\n", 256);
    std::string kept;
    for (int i = 0; i < 127; ++i) kept += "가";
    EXPECT_EQ(lines, (std::vector<std::string>{kept, "next"}));
}

}  // namespace
