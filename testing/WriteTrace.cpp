/*
 * Counts what another process tried to write, by running strace on it and parsing the text.
 * attach() comes first and waits for strace's notice. Each count then calls read(), which files
 * the bytes and errors of the complete lines under their descriptor, and goes on from where that
 * descriptor's stream was last counted.
 */
#include "WriteTrace.h"

#include "PointerLines.h"
#include "Wait.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <unistd.h>

// Where the level cannot be read, as on a kernel without Yama, tracing counts as allowed; any
// level but 0 leaves it to root.
bool WriteTrace::mayAttach()
{
    std::ifstream scope("/proc/sys/kernel/yama/ptrace_scope");
    int level = 0;
    return geteuid() == 0 || !(scope >> level) || level == 0;
}

bool WriteTrace::attach(pid_t pid, int timeoutMs)
{
    strace.setOutput(Program::Output::Pipe);
    // strace reports on standard error; this leads it into the pipe that readOutput() reads.
    strace.setErrorFile("/dev/stdout");
    // Every byte as \xHH, which reads back without a table of escapes.
    if (!strace.start({STRACE, "-f", "-xx", "-s", "256", "-e", "trace=write", "-e", "signal=none",
                       "-p", std::to_string(pid)}))
        return false;
    // Its notice comes once every thread is traced.
    return waitUntil(
        [&] {
            // The text is kept, as calls may already follow the notice, and read() parses them
            // later.
            unparsed += strace.readOutput();
            return unparsed.find(" attached") != std::string::npos;
        },
        timeoutMs);
}

void WriteTrace::detach()
{
    // The destructor comes here again after an explicit detach(), and then finds strace ended.
    if (strace.pid() < 0 || strace.hasExited())
        return;
    // On SIGTERM strace detaches from every thread, and ends.
    strace.sendSignal(SIGTERM);
    waitUntil([&] { return strace.hasExited(); }, 5000);
}

// A call's line, whole or cut off by another thread's: [pid 12]
// write(1, "\x31\x30\x2c", 3) = -1 EPIPE (Broken pipe); a cut-off call's
// result comes on a line of its own: [pid 12] <... write resumed>) = 3
void WriteTrace::read()
{
    unparsed += strace.readOutput();
    static const std::regex thread(R"re(^\[pid +(\d+)\] )re");
    static const std::regex call(R"re(write\((\d+), "((?:\\x[0-9a-f]{2})*)")re");
    static const std::regex failed(R"re(\) += -1 (E[A-Z0-9]+))re");
    size_t end;
    // A last line without its newline stays in unparsed until the rest arrives.
    while ((end = unparsed.find('\n')) != std::string::npos) {
        const std::string line = unparsed.substr(0, end);
        unparsed.erase(0, end + 1);
        std::smatch match;
        const std::string pid = std::regex_search(line, match, thread) ? match[1].str() : "";
        int fd = -1;
        if (std::regex_search(line, match, call)) {
            fd = std::stoi(match[1]);
            std::string &to = streams[fd].bytes;
            const std::string hex = match[2];
            // Each byte takes four characters: \x31 gives the digits 31, which is the character
            // '1'.
            for (size_t i = 0; i + 4 <= hex.size(); i += 4)
                to += char(std::stoi(hex.substr(i + 2, 2), nullptr, 16));
            if (line.find("<unfinished ...>") != std::string::npos)
                unfinished[pid] = fd;
        } else if (line.find("<... write resumed>") != std::string::npos) {
            // A resumed line names no descriptor, so it is looked up by thread; lines without a
            // pid prefix share the empty key.
            fd = unfinished.count(pid) ? unfinished[pid] : -1;
            unfinished.erase(pid);
        }
        if (fd >= 0 && std::regex_search(line, match, failed))
            ++streams[fd].failures[match[1]];
    }
}

size_t WriteTrace::pointerLinesTried(const std::string &lineEnd)
{
    read();
    size_t most = 0;
    for (auto &[fd, stream] : streams) {
        // Only ended lines count: with "\n", the bytes "1, 2\n3" move counted to 5, and the "3"
        // waits for its end. So lineEnd must stay the same between calls.
        for (size_t end; (end = stream.bytes.find(lineEnd, stream.counted)) != std::string::npos;
             stream.counted = end + lineEnd.size())
            stream.lines
                += isPointerLine(stream.bytes.substr(stream.counted, end - stream.counted));
        most = std::max(most, stream.lines);
    }
    return most;
}

size_t WriteTrace::failedLineWrites(const std::string &lineEnd, const std::string &error)
{
    // Called to bring streams up to date; its result is not needed.
    pointerLinesTried(lineEnd);
    const Stream *lines = nullptr;
    for (const auto &[fd, stream] : streams) {
        // On a tie the lowest descriptor stays, as the map is in order.
        if (!lines || stream.lines > lines->lines)
            lines = &stream;
    }
    size_t count = 0;
    if (lines) {
        for (const auto &[name, calls] : lines->failures)
            count += error.empty() || name == error ? calls : 0;
    }
    return count;
}
