// What the program asks of the terminal device itself.
#pragma once

bool IsTerminal(int fd);

// The descriptors of the standard console.
extern const int STANDARD_INPUT;
extern const int STANDARD_OUTPUT;
