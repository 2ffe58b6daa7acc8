// The system's files behind the captured console: a file in memory that the
// console writes to and the test reads back from any offset, and a pipe the
// test types into. captured_files.cpp is the Linux side, the other the Windows one.
#pragma once

#include <string>

// A descriptor, or -1.
int OpenMemoryFile();
// Everything in the file from `offset` on. What the console writes lands at
// the end of the file, wherever a read left its position.
std::string ReadFileFrom(int fd, long offset);
bool OpenPipe(int ends[2]);
bool WriteWhole(int fd, const std::string& bytes);
void CloseFile(int fd);
