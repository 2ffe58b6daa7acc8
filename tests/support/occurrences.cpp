/*
 * Searches on from the end of each match, so "aa" counts twice in "aaaa".
 */
#include "tests/support/occurrences.h"

size_t CountOccurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The newline put before both lets the first line match like the others.
size_t CountLines(const std::string& text, const std::string& start) { return CountOccurrences("\n" + text, "\n" + start); }
