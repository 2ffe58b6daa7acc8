// A command line as main receives it, made of the words a test writes: the
// program's name first, a null pointer after the last word.
#pragma once

#include <string>
#include <vector>

class ArgumentVector {
public:
    ArgumentVector(const char* program, const std::vector<std::string>& words);
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    int Count() const;
    char** Values();
    // The words in brackets, for a failure message.
    std::string Shown() const;

private:
    std::vector<std::string> words;
    std::vector<char*> values;
};
