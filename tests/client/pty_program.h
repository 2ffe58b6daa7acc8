// A program on a pseudo-terminal of a given size, the test being the
// terminal: it collects what the program shows and answers its cursor
// position query the way a terminal of the chosen kind would.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class PtyProgram {
public:
    enum class Answer { WIDE, NARROW, SILENT };

    // The program runs under C.UTF-8 unless `environment` ("NAME=value")
    // says otherwise.
    PtyProgram(const std::vector<std::string>& argv, int columns, int rows, Answer answer,
               const std::vector<std::string>& environment = {});
    ~PtyProgram();  // kills the program if it still runs
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool Started() const { return pid > 0; }
    bool Type(const std::string& keys);
    // Reads until `needle` has shown after the first `from` bytes of the output.
    bool WaitFor(const std::string& needle, int milliseconds, size_t from = 0);
    const std::string& Output() const { return output; }

private:
    void ReadAvailable(int milliseconds);
    void AnswerQueries();

    pid_t pid = -1;
    int master = -1;
    Answer answer;
    std::string output;
    size_t answeredUpTo = 0;
};
