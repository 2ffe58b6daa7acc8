/*
 * Prints the banner into a captured console, cuts the output into lines and checks each by its
 * number. Widths are counted in bytes, which match screen columns because a heart takes two of
 * each. Two border lines at the top and two at the bottom enclose two bands of six letter rows;
 * the remaining lines are blank between the side hearts.
 */
#include "client/banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/captured_console.h"

namespace {

const std::string HEART = "♡";

std::vector<std::string> PrintedLines() {
    CapturedConsole console;
    PrintBanner();
    std::string output = console.TakeOutput();
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last line feed is not added to lines; it leaves start short of the output's
    // size, which the check below reports.
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    EXPECT_EQ(start, output.size()) << "every line ends with a line feed";
    return lines;
}

bool OnlyHeartsAndSpaces(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text.compare(i, HEART.size(), HEART) == 0) {
            // Steps over the whole heart, so its second byte is never tested as a character of its
            // own.
            i += HEART.size();
        } else {
            return false;
        }
    }
    return true;
}

TEST(Banner, TwentyTwoLinesOf78ColumnsFramedInHearts) {
    std::vector<std::string> lines = PrintedLines();
    ASSERT_EQ(lines.size(), 22u);
    std::string border;
    for (int i = 0; i < 39; ++i) border += HEART;
    // 4 bytes of hearts, 70 spaces and 4 more bytes make 78, as do the border's 39 hearts.
    const std::string side = HEART + HEART + std::string(70, ' ') + HEART + HEART;
    for (int number = 1; number <= 22; ++number) {
        const std::string& line = lines[number - 1];
        EXPECT_EQ(line.size(), 78u) << "line " << number;
        bool isBorder = number <= 2 || number >= 21;
        bool isLetterRow = (number >= 4 && number <= 9) || (number >= 13 && number <= 18);
        if (isBorder) {
            EXPECT_EQ(line, border) << "line " << number;
        } else if (isLetterRow) {
            std::string inner = line.substr(4, 70);
            EXPECT_EQ(line.substr(0, 4), HEART + HEART) << "line " << number;
            EXPECT_EQ(line.substr(74), HEART + HEART) << "line " << number;
            EXPECT_TRUE(OnlyHeartsAndSpaces(inner)) << "line " << number;
            EXPECT_EQ(inner.front(), ' ') << "line " << number;
            EXPECT_EQ(inner.back(), ' ') << "line " << number;
            EXPECT_NE(inner.find(HEART), std::string::npos) << "line " << number;
        } else {
            EXPECT_EQ(line, side) << "line " << number;
        }
    }
}

}  // namespace
