// The program's command-line arguments in the form the rest of the program
// reads them: on Windows CP949, taken from the wide command line (so Korean
// arguments work whatever the system's code page; one "?" for each character
// CP949 cannot hold); elsewhere the locale's text as the system passed it.
// Called first thing in main; `argv` then points at storage kept for the
// whole run.
#pragma once

void ProgramArguments(int& argc, char**& argv);
