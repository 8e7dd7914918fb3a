#ifndef WRITETRACE_H
#define WRITETRACE_H

#include "Program.h"

#include <map>
#include <string>
#include <sys/types.h>

// The write calls that a running program makes, failed ones included, as
// strace(1) sees them, read as they happen: the proof that a program tried
// to write what no reader can get, such as lines to an output that is gone.
class WriteTrace
{
public:
    WriteTrace() = default;
    ~WriteTrace() { detach(); }
    WriteTrace(const WriteTrace &) = delete;
    WriteTrace &operator=(const WriteTrace &) = delete;

    // Whether this process may trace one it did not start: as root, or
    // where Yama's ptrace_scope allows it.
    static bool mayAttach();
    // Traces every thread of pid from now on; false if that fails.
    bool attach(pid_t pid, int timeoutMs);
    // Lets the program go on untraced. A traced Wine program does not end.
    void detach();
    // Whether the bytes tried on some descriptor so far, in their order and
    // over as many calls as it took, hold line at the start of a line.
    bool tried(const std::string &line);

private:
    void read();

    Program strace;
    std::string unparsed;
    std::map<int, std::string> bytes; // by descriptor
};

#endif
