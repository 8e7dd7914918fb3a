/*
 * Spawns a test's child process with a chosen standard output and tracks it until it is reaped.
 * start() gathers descriptor changes that posix_spawn applies in the child alone, and keeps the
 * pid in id. hasExited() and the destructor work from that id and the exited flag.
 */
#include "Program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

Program::~Program()
{
    // hasExited() reaps a child that has already ended, so the signal goes only to a pid this
    // child still holds; the blocking wait then leaves no zombie.
    if (id > 0 && !hasExited()) {
        kill(id, SIGKILL);
        waitpid(id, &waitStatus, 0);
    }
}

bool Program::start(const std::vector<std::string> &argv, Output output,
                    const std::string &outputPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    switch (output) {
    case Output::File:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    case Output::ClosedPipe:
        // Close-on-exec keeps the child from inheriting the read end, which would count as a
        // reader; descriptor 1, made by dup2, stays open.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        break;
    case Output::FullDevice:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }

    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    // The program starts with SIGPIPE's default action, as from a shell, even
    // where this process ignores it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const bool started
        = posix_spawn(&id, args[0], &actions, &attributes, args.data(), environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // With both ends closed here the program's reader is gone from the start.
    if (pipeEnds[0] >= 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
    // A failed spawn leaves id unspecified; -1 makes hasExited() and the destructor pass it over.
    if (!started)
        id = -1;
    return started;
}

bool Program::hasExited()
{
    // WNOHANG gives 0 while the child runs; after reaping, the flag answers, since another waitpid
    // would fail.
    if (!exited && id > 0)
        exited = waitpid(id, &waitStatus, WNOHANG) == id;
    return exited;
}
