#include "Program.h"

#include "Wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char **environ;

Program::~Program()
{
    kill();
    if (reader >= 0)
        close(reader);
}

void Program::setOutput(Output to, const std::string &path)
{
    output = to;
    outputPath = path;
}

void Program::setEnvironment(const std::string &name, const std::string &value)
{
    environment.emplace_back(name, value);
}

bool Program::start(const std::vector<std::string> &argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The program's end of its pipe or socket, closed here once it has it.
    int writer = -1;
    if (reader >= 0)
        close(reader);
    reader = -1;
    switch (output) {
    case Output::File:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    case Output::FullDevice:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case Output::Null:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        break;
    case Output::Pipe:
    case Output::ClosedPipe:
    case Output::Socket:
    case Output::Terminal:
        if (!openReader(actions, writer))
            return false;
        break;
    }
    if (!errorPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int fd : passed)
        posix_spawn_file_actions_adddup2(&actions, fd, fd);
    for (int fd : closed)
        posix_spawn_file_actions_addclose(&actions, fd);

    // The program starts with the default actions of SIGPIPE and the stop
    // signals, as from an interactive shell, even where this process ignores
    // them; those asked for are ignored, which the program inherits.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, sig);
    std::vector<std::pair<int, struct sigaction>> restore;
    for (int sig : ignored) {
        sigdelset(&defaults, sig);
        struct sigaction ignore = {}, old;
        ignore.sa_handler = SIG_IGN;
        sigaction(sig, &ignore, &old);
        restore.emplace_back(sig, old);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> variables;
    for (char **variable = environ; *variable; ++variable) {
        const auto named = [&](const std::string &name) {
            return std::strncmp(*variable, name.c_str(), name.size()) == 0
                && (*variable)[name.size()] == '=';
        };
        bool overridden = false;
        for (const auto &[name, value] : environment)
            overridden = overridden || named(name);
        for (const std::string &name : unset)
            overridden = overridden || named(name);
        if (!overridden)
            variables.emplace_back(*variable);
    }
    for (const auto &[name, value] : environment)
        variables.push_back(name + '=' + value);

    std::vector<char *> args, envp;
    for (const std::string &arg : launcher)
        args.push_back(const_cast<char *>(arg.c_str()));
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string &variable : variables)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);

    const bool started
        = posix_spawn(&id, args[0], &actions, &attributes, args.data(), envp.data()) == 0;
    for (const auto &[sig, old] : restore)
        sigaction(sig, &old, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With both ends closed here the program's reader is gone from the start.
    if (writer >= 0)
        close(writer);
    // With this end closed too, the program's reader is gone from the start.
    if (output == Output::ClosedPipe) {
        close(reader);
        reader = -1;
    }
    // A file is followed from its start, as by tail -f: the program has
    // made it by now.
    if (started && output == Output::File)
        reader = open(outputPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (!started)
        id = -1;
    exited = false;
    return started;
}

bool Program::hasExited()
{
    if (!exited && id > 0)
        exited = waitpid(id, &waitStatus, WNOHANG) == id;
    return exited;
}

void Program::sendSignal(int sig)
{
    if (id > 0 && !hasExited())
        ::kill(id, sig);
}

void Program::kill()
{
    if (id > 0 && !hasExited()) {
        ::kill(id, SIGKILL);
        exited = waitpid(id, &waitStatus, 0) == id;
    }
}

std::string Program::readOutput()
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while (reader >= 0 && (n = read(reader, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (output != Output::Terminal || buffer[i] != '\r')
                text += buffer[i];
        }
    }
    return text;
}

// This end is non-blocking, for readOutput(); the program's end is left as a
// reader's would leave it, so that the program waits while it is full.
bool Program::openReader(posix_spawn_file_actions_t &actions, int &writer)
{
    if (output == Output::Terminal) {
        reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0)
            return false;
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, ptsname(reader),
                                         O_WRONLY | O_NOCTTY, 0);
        return true;
    }
    int ends[2];
    const bool made = output == Output::Socket
        ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0
        : pipe2(ends, O_CLOEXEC) == 0;
    if (!made)
        return false;
    reader = ends[0];
    fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) | O_NONBLOCK);
    writer = ends[1];
    posix_spawn_file_actions_adddup2(&actions, writer, STDOUT_FILENO);
    return true;
}

long Program::residentKiB() const
{
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

long Program::cpuTicks() const
{
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string all;
    if (!std::getline(stat, all))
        return -1;
    // The fields after the command's closing parenthesis: state is the 3rd
    // field of the line, utime and stime the 14th and 15th.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        else if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

bool waitUntilQuiet(const Program &program, int quietMs, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    long last = program.cpuTicks();
    Clock::time_point since = Clock::now();
    return waitUntil(
        [&] {
            const long now = program.cpuTicks();
            if (now != last) {
                last = now;
                since = Clock::now();
            }
            return Clock::now() - since >= std::chrono::milliseconds(quietMs);
        },
        timeoutMs);
}

std::string readLine(int fd, int timeoutMs)
{
    std::string line;
    pollfd wait = {fd, POLLIN, 0};
    char c;
    while (poll(&wait, 1, timeoutMs) == 1 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

bool readExactly(int fd, void *data, size_t size, int timeoutMs)
{
    auto *bytes = static_cast<char *>(data);
    while (size > 0) {
        pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) != 1)
            return false;
        const ssize_t n = read(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}
