// Where the console's finished bytes go: the one place they leave the
// program. A sink that cannot take them drops them; the program goes on.
#pragma once

#include <string>

class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void Write(const std::string& bytes) = 0;
};
