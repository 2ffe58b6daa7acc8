/*
 * Owns copies of the words and keeps writable pointers into them, the shape main takes.
 */
#include "tests/support/argument_vector.h"

ArgumentVector::ArgumentVector(const char* program, const std::vector<std::string>& given) : words(given) {
    words.insert(words.begin(), program);
    // Pointers are taken only after the insert, which may move the strings and would leave earlier
    // pointers dangling.
    for (std::string& word : words) values.push_back(&word[0]);
    values.push_back(nullptr);
}

int ArgumentVector::Count() const { return static_cast<int>(words.size()); }

char** ArgumentVector::Values() { return values.data(); }

std::string ArgumentVector::Shown() const {
    std::string shown;
    for (size_t index = 1; index < words.size(); ++index) shown += " [" + words[index] + "]";
    return shown.empty() ? "(none)" : shown;
}
