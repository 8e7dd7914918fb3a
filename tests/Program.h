#ifndef PROGRAM_H
#define PROGRAM_H

#include <sys/types.h>

#include <string>
#include <vector>

// A program started by a test, ended by its id if it outlives the test.
class Program
{
public:
    // What the program gets as descriptor 1.
    enum class Output { File, ClosedPipe, FullDevice, Closed };

    Program() = default;
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Starts argv with standard input from /dev/null and standard output as
    // given; outputPath names the file for Output::File.
    bool start(const std::vector<std::string> &argv, Output output,
               const std::string &outputPath = std::string());
    pid_t pid() const { return id; }
    // True once the program has ended; status() then holds its wait status.
    bool hasExited();
    int status() const { return waitStatus; }

private:
    pid_t id = -1;
    bool exited = false;
    int waitStatus = 0;
};

#endif
