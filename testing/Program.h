#ifndef PROGRAM_H
#define PROGRAM_H

#include <QtGlobal>

#include <csignal>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// A program started by a test or the benchmark: ended by its id when the
// object goes, and by the kernel as soon as the process that started it
// ends, however that ends (an abort, a signal, ctest's kill).
class Program
{
public:
    // One step on the program's descriptors before it runs (Program.cpp).
    struct Redirect;

    // What the program gets as descriptor 1. File, Pipe, Socket and Terminal
    // can be read with readOutput() while the program runs, as a user's
    // `tail -f`, `gltriangle | reader`, a reader on a socket or a terminal
    // window reads them.
    enum class Output { File, Pipe, Socket, Terminal, ClosedPipe, FullDevice, Closed, Null };

    Program() = default;
    ~Program();
    Q_DISABLE_COPY(Program)

    // Standard output, /dev/null unless set; path names the file for File.
    void setOutput(Output output, const std::string &path = std::string());
    // Standard error into a file rather than this process's own.
    void setErrorFile(const std::string &path) { errorPath = path; }
    void setEnvironment(const std::string &name, const std::string &value);
    // Leaves name out of the environment that the program inherits.
    void unsetEnvironment(const std::string &name) { unset.push_back(name); }
    // Lets the program inherit fd under the same number.
    void passDescriptor(int fd) { passed.push_back(fd); }
    // Starts the program with fd closed, such as a standard descriptor, as a
    // launcher or a daemonising script may; this goes after any output or
    // error file set for it.
    void closeDescriptor(int fd) { closed.push_back(fd); }
    // Starts the program with sig ignored, as a shell starts a background job
    // with SIGINT; the other stop signals start with their default action.
    void ignoreSignal(int sig) { ignored.push_back(sig); }
    // Starts argv through this command, such as Wine's loader for a Windows
    // program; pid() is still the program's own process.
    void setLauncher(const std::vector<std::string> &command) { launcher = command; }
    // The signal the program gets when the process that started it ends,
    // SIGKILL unless set: a server that must end what it serves first asks
    // for the signal that has it do so.
    void setDeathSignal(int sig) { deathSignal = sig; }
    // The program in a process group of its own, which ends whole with it,
    // by kill() or once hasExited() finds the program ended: a server's
    // helpers and children that would outlive it for ever go with it.
    void setOwnGroup() { ownGroup = true; }

    // Starts a server that says on a descriptor what it serves once it is
    // ready (Xvfb's display number, dbus-daemon's address): "{fd}" in an
    // argument stands for that descriptor's number. Returns the first line
    // it writes there, empty when none comes within timeoutMs.
    std::string startAnnouncing(std::vector<std::string> argv, int timeoutMs);
    // Starts argv with standard input from /dev/null.
    bool start(const std::vector<std::string> &argv);
    pid_t pid() const { return id; }
    // True once the program has ended; status() then holds its wait status.
    bool hasExited();
    int status() const { return waitStatus; }
    // Sends the program sig, as kill(1) does.
    void sendSignal(int sig);
    // Ends the program at once and reaps it.
    void kill();

    // What the program has written to its file, pipe, socket or terminal
    // since the last call, without waiting for more; from a terminal without
    // the carriage returns it adds.
    std::string readOutput();

    // Resident set size in KiB, from /proc; -1 once the program is gone.
    long residentKiB() const;
    // User and system CPU time in clock ticks, from /proc; -1 once gone.
    long cpuTicks() const;

private:
    // Opens this end of the pipe, socket or terminal for output (a pipe for
    // ClosedPipe too, its end closed after the start), and has the program
    // get the other as standard output; writer is the program's end where
    // this process must close it after the start.
    bool openReader(std::vector<Redirect> &redirects, int &writer);

    pid_t id = -1;
    bool exited = false;
    int waitStatus = 0;
    Output output = Output::Null;
    std::string outputPath;
    std::string errorPath;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> unset;
    std::vector<int> passed;
    std::vector<int> closed;
    std::vector<int> ignored;
    // This end of the program's pipe, socket or terminal, or its file.
    int reader = -1;
    std::vector<std::string> launcher;
    int deathSignal = SIGKILL;
    bool ownGroup = false;
};

// Waits until the program has used no CPU time for quietMs; false when it
// has not gone quiet within timeoutMs.
bool waitUntilQuiet(const Program &program, int quietMs, int timeoutMs);

#endif
