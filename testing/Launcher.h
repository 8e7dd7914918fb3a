#ifndef LAUNCHER_H
#define LAUNCHER_H

#include <string>
#include <vector>

class Desktop;
class Program;

// How the program under test starts on a desktop: as it is, or through
// something that runs a program built for another system, and what that
// changes of what a user sees.
class Launcher
{
public:
    virtual ~Launcher() = default;

    virtual std::string name() const = 0;
    // False when it could not be set up on the desktop.
    virtual bool isReady() const { return true; }
    // Sets program up to run argv on desktop and returns the command line.
    virtual std::vector<std::string> prepare(Program &program, const Desktop &desktop,
                                             const std::vector<std::string> &argv) const = 0;
    // The name under which the program reads the toolkit's variable name.
    virtual std::string toolkitVariable(const std::string &name) const { return name; }

    // Whether Ctrl+C, kill and a closed terminal reach the program as signals.
    virtual bool hasStopSignals() const { return true; }
    // What ends each printed line.
    virtual std::string lineEnd() const { return "\n"; }
    // Whether the program's standard output can be a terminal it writes to.
    virtual bool writesToTerminal() const { return true; }
    // Whether the program opens a standard output that was closed at its
    // start on /dev/null, where its lines' writes then succeed.
    virtual bool opensClosedOutput() const { return true; }
    // Whether the renderer under the program draws the triangle's edges
    // where their pixels' middles say, or strays up to a pixel from them.
    virtual bool drawsEdgesExactly() const { return true; }
    // Whether the move that brings the pointer onto the window prints.
    virtual bool movesOnEnter() const { return true; }
    // Whether the desktop's round trip (Desktop::waitForInput) proves that
    // the program has taken the events before it. Wine answers it ahead of
    // the program.
    virtual bool answersForProgram() const { return true; }
    // How much the program's resident memory may grow over a long run for
    // reasons not its own, in KiB: natively the C library's arenas.
    virtual long residentNoiseKiB() const { return 5 * 1024; }

    // Whether the program carries an OpenGL of its own that it falls back to
    // where the system's is too weak, as a Windows build its software OpenGL.
    virtual bool hasOwnOpenGL() const { return false; }
    // Sets a variable that the program's own OpenGL reads but the system's
    // under it does not, or clears it when value is empty; false where it
    // cannot.
    virtual bool setOwnOpenGLVariable(const std::string &, const std::string &) const
    {
        return false;
    }
    // Whether the program's fatal message also shows in a box that the user
    // answers.
    virtual bool showsMessageBoxes() const { return false; }
};

#endif
