// How often a piece stands in a text, each showing counted once and apart
// from the others: the tests' one count of lines and notices in what a
// program, a console or a screen showed.
#pragma once

#include <cstddef>
#include <string>

size_t CountOccurrences(const std::string& text, const std::string& part);
// The lines of `text` that begin with `start`.
size_t CountLines(const std::string& text, const std::string& start);
