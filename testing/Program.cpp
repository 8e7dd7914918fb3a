#include "Program.h"

#include "Wait.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

// One step the started program's process takes on its descriptors before it
// runs the program, as posix_spawn's file actions: opens path on fd, makes
// fd a copy of from (or, for fd itself, keeps it open across the exec), or
// closes fd.
struct Program::Redirect
{
    enum Kind { Open, Copy, Close } kind;
    int fd;
    int from;
    std::string path;
    int flags;
};

// In the new process, between fork and exec, where only calls that are safe
// there may run: nothing allocates. A failure goes to errorPipe as its errno.
static void runChild(const std::vector<Program::Redirect> &redirects,
                     const std::vector<int> &ignored, char *const args[], char *const envp[],
                     pid_t parent, int deathSignal, bool ownGroup, int errorPipe)
{
    // The program ends with this process, however this one ends: a test
    // that dies leaves nothing of what it started behind.
    prctl(PR_SET_PDEATHSIG, deathSignal);
    if (ownGroup)
        setpgid(0, 0);
    if (getppid() != parent)
        _exit(127);
    bool failed = false;
    for (const Program::Redirect &step : redirects) {
        if (failed)
            break;
        switch (step.kind) {
        case Program::Redirect::Open: {
            const int fd = open(step.path.c_str(), step.flags, 0644);
            failed = fd < 0;
            if (!failed && fd != step.fd) {
                failed = dup2(fd, step.fd) < 0;
                close(fd);
            }
            break;
        }
        case Program::Redirect::Copy:
            failed = step.from == step.fd ? fcntl(step.fd, F_SETFD, 0) < 0
                                          : dup2(step.from, step.fd) < 0;
            break;
        case Program::Redirect::Close:
            close(step.fd);
            break;
        }
    }
    // The program starts with the default actions of SIGPIPE and the stop
    // signals, as from an interactive shell, even where this process ignores
    // them; those asked for are ignored.
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
    action.sa_handler = SIG_IGN;
    for (int sig : ignored)
        sigaction(sig, &action, nullptr);
    if (!failed)
        execve(args[0], args, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

bool Program::start(const std::vector<std::string> &argv)
{
    std::vector<Redirect> redirects{{Redirect::Open, STDIN_FILENO, -1, "/dev/null", O_RDONLY}};
    const auto openOn = [&](int fd, const std::string &path, int flags) {
        redirects.push_back({Redirect::Open, fd, -1, path, flags});
    };
    // The program's end of its pipe or socket, closed here once it has it.
    int writer = -1;
    if (reader >= 0)
        close(reader);
    reader = -1;
    switch (output) {
    case Output::File:
        openOn(STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC);
        break;
    case Output::FullDevice:
        openOn(STDOUT_FILENO, "/dev/full", O_WRONLY);
        break;
    case Output::Closed:
        redirects.push_back({Redirect::Close, STDOUT_FILENO, -1, std::string(), 0});
        break;
    case Output::Null:
        openOn(STDOUT_FILENO, "/dev/null", O_WRONLY);
        break;
    case Output::Pipe:
    case Output::ClosedPipe:
    case Output::Socket:
    case Output::Terminal:
        if (!openReader(redirects, writer))
            return false;
        break;
    }
    if (!errorPath.empty())
        openOn(STDERR_FILENO, errorPath, O_WRONLY | O_CREAT | O_TRUNC);
    for (int fd : passed)
        redirects.push_back({Redirect::Copy, fd, fd, std::string(), 0});
    for (int fd : closed)
        redirects.push_back({Redirect::Close, fd, -1, std::string(), 0});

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

    // The child says through this pipe why it could not run the program;
    // the pipe closes unread at the exec.
    int errorPipe[2];
    bool started = pipe2(errorPipe, O_CLOEXEC) == 0;
    if (started) {
        const pid_t parent = getpid();
        id = fork();
        if (id == 0)
            runChild(redirects, ignored, args.data(), envp.data(), parent, deathSignal, ownGroup,
                     errorPipe[1]);
        // Here too, so that the group stands before kill() may need it.
        if (id > 0 && ownGroup)
            setpgid(id, id);
        close(errorPipe[1]);
        int error = 0;
        ssize_t n;
        while ((n = read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) { }
        close(errorPipe[0]);
        started = id > 0 && n == 0;
        if (id > 0 && !started)
            waitpid(id, nullptr, 0);
    }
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
    if (exited || id <= 0)
        return exited;
    if (!ownGroup) {
        exited = waitpid(id, &waitStatus, WNOHANG) == id;
        return exited;
    }
    // A leader that has ended is left unreaped until its group is ended:
    // until then the group's id cannot name another process's group.
    siginfo_t ended = {};
    if (waitid(P_PID, id_t(id), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == id) {
        ::kill(-id, SIGKILL);
        exited = waitpid(id, &waitStatus, 0) == id;
    }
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
        ::kill(ownGroup ? -id : id, SIGKILL);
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
bool Program::openReader(std::vector<Redirect> &redirects, int &writer)
{
    if (output == Output::Terminal) {
        reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0)
            return false;
        redirects.push_back(
            {Redirect::Open, STDOUT_FILENO, -1, ptsname(reader), O_WRONLY | O_NOCTTY});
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
    redirects.push_back({Redirect::Copy, STDOUT_FILENO, writer, std::string(), 0});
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

// A line read from fd without its newline; empty when none comes within
// timeoutMs of the previous byte.
static std::string readLine(int fd, int timeoutMs)
{
    std::string line;
    pollfd wait = {fd, POLLIN, 0};
    char c;
    while (poll(&wait, 1, timeoutMs) == 1 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

std::string Program::startAnnouncing(std::vector<std::string> argv, int timeoutMs)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return std::string();
    for (std::string &argument : argv) {
        const size_t at = argument.find("{fd}");
        if (at != std::string::npos)
            argument.replace(at, 4, std::to_string(ready[1]));
    }
    passDescriptor(ready[1]);
    const bool started = start(argv);
    close(ready[1]);
    const std::string line = started ? readLine(ready[0], timeoutMs) : std::string();
    close(ready[0]);
    return line;
}
