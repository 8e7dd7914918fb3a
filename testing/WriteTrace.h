#ifndef WRITETRACE_H
#define WRITETRACE_H

#include "Program.h"

#include <QtGlobal>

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
    Q_DISABLE_COPY(WriteTrace)

    // Whether this process may trace one it did not start: as root, or
    // where Yama's ptrace_scope allows it.
    static bool mayAttach();
    // Traces every thread of pid from now on; false if that fails.
    bool attach(pid_t pid, int timeoutMs);
    // Lets the program go on untraced. A traced Wine program does not end.
    void detach();
    // How many pointer lines ("x, y" and lineEnd) the bytes tried on one
    // descriptor so far hold, in their order and over as many calls as it
    // took: the most of any descriptor.
    size_t pointerLinesTried(const std::string &lineEnd);
    // How many write calls so far failed with error ("EPIPE") on the
    // descriptor that pointerLinesTried() counts; with no error named,
    // failed at all.
    size_t failedLineWrites(const std::string &lineEnd, const std::string &error = std::string());

private:
    void read();

    // What was tried on one descriptor, and how far its lines are counted.
    struct Stream
    {
        std::string bytes;
        size_t counted = 0;
        size_t lines = 0;
        std::map<std::string, size_t> failures; // by error
    };

    Program strace;
    std::string unparsed;
    std::map<int, Stream> streams; // by descriptor
    // The descriptor of each thread's call that another's cut off.
    std::map<std::string, int> unfinished;
};

#endif
