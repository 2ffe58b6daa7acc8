// Where the console's finished bytes go: the one place they leave the
// program. A sink that cannot take them drops them; the program goes on.
#pragma once

#include <string>

#include "text/ansi_colour.h"

class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void Write(const std::string& bytes) = 0;
    // Later text in a new 4-bit attribute; `pending` is the text not written
    // yet, which must keep the attribute it was made in. A terminal takes
    // the attribute as an escape sequence among the bytes; a console that
    // has a call of its own for it overrides this.
    virtual void ChangeAttribute(std::string& pending, int attribute) { pending += AnsiColourSequence(attribute); }
};
