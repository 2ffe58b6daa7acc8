#include "platform/console/program_arguments.h"

// The arguments stay in the locale's charset; ArgumentToCp949 converts them
// where the program needs CP949.
void ProgramArguments(int&, char**&) {}
