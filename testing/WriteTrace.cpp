#include "WriteTrace.h"

#include "Wait.h"

#include <csignal>
#include <fstream>
#include <regex>
#include <unistd.h>

bool WriteTrace::mayAttach()
{
    std::ifstream scope("/proc/sys/kernel/yama/ptrace_scope");
    int level = 0;
    return geteuid() == 0 || !(scope >> level) || level == 0;
}

bool WriteTrace::attach(pid_t pid, int timeoutMs)
{
    strace.setOutput(Program::Output::Pipe);
    strace.setErrorFile("/dev/stdout");
    // Every byte as \xHH, which reads back without a table of escapes.
    if (!strace.start({STRACE, "-f", "-xx", "-s", "256", "-e", "trace=write", "-e",
                       "signal=none", "-p", std::to_string(pid)}))
        return false;
    // Its notice comes once every thread is traced.
    return waitUntil(
        [&] {
            unparsed += strace.readOutput();
            return unparsed.find(" attached") != std::string::npos;
        },
        timeoutMs);
}

void WriteTrace::detach()
{
    if (strace.pid() < 0 || strace.hasExited())
        return;
    // On SIGTERM strace detaches from every thread, and ends.
    strace.sendSignal(SIGTERM);
    waitUntil([&] { return strace.hasExited(); }, 5000);
}

// A call's line, whole or cut off by another thread's: [pid 12]
// write(1, "\x31\x30\x2c", 3) = -1 EPIPE (Broken pipe)
void WriteTrace::read()
{
    unparsed += strace.readOutput();
    static const std::regex call(R"re(write\((\d+), "((?:\\x[0-9a-f]{2})*)")re");
    size_t end;
    while ((end = unparsed.find('\n')) != std::string::npos) {
        const std::string line = unparsed.substr(0, end);
        unparsed.erase(0, end + 1);
        std::smatch match;
        if (!std::regex_search(line, match, call))
            continue;
        std::string &to = bytes[std::stoi(match[1])];
        const std::string hex = match[2];
        for (size_t i = 0; i + 4 <= hex.size(); i += 4)
            to += char(std::stoi(hex.substr(i + 2, 2), nullptr, 16));
    }
}

bool WriteTrace::tried(const std::string &line)
{
    read();
    for (const auto &[fd, all] : bytes) {
        for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) {
            if (at == 0 || all[at - 1] == '\n')
                return true;
        }
    }
    return false;
}
