// The client's last lines: the "에러 : " line of a failed transfer, then
// what the end means. A client turned away before it had a seat says why
// wherever its output goes and ends with an error code; a seated one
// explains its end on a terminal only, where more than the plain line fits.
#pragma once

#include <string>

#include "client/client_ending.h"

// Shows the lines of `end` and returns the program's exit code.
int ShowEndingWords(const ClientEnd& end, bool seated, const std::string& turnedAwayWhy);
