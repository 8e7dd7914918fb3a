#ifndef LAUNCHER_H
#define LAUNCHER_H

#include <QFlags>

#include <string>
#include <vector>

class Desktop;
class Program;

// How the program under test starts on a desktop: as it is, or through
// something that runs a program built for another system. What that
// changes of what a user sees is each launcher's row in Launchers.cpp.
class Launcher
{
public:
    // What the program shows or proves when started this way.
    enum class Capability {
        // Ctrl+C, kill and a closed terminal reach the program as signals.
        StopSignals = 0x1,
        // The program's standard output can be a terminal it writes to.
        WritesToTerminal = 0x2,
        // The program opens a standard output that was closed at its start
        // on /dev/null, where its lines' writes then succeed.
        OpensClosedOutput = 0x4,
        // The renderer under the program draws the triangle's edges where
        // their pixels' middles say; without this, up to a pixel from them.
        DrawsEdgesExactly = 0x8,
        // The move that brings the pointer onto the window prints.
        MovesOnEnter = 0x10,
        // The desktop's round trip (Desktop::waitForInput) proves that the
        // program has taken the events before it.
        AnswersForProgram = 0x20,
        // The program carries an OpenGL of its own that it falls back to
        // where the system's is too weak (setOwnOpenGLVariable()).
        OwnOpenGL = 0x40,
        // The program's fatal message also shows in a box that the user
        // answers.
        ShowsMessageBoxes = 0x80,
        // The program's toolkit holds its display connection itself, and
        // ends the program, in its own words, where the connection breaks.
        ToolkitConnection = 0x100,
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    // What its row says of it.
    struct Facts
    {
        Capabilities capabilities;
        // What ends each printed line.
        std::string lineEnd = "\n";
        // How much the program's resident memory may grow over a long run
        // for reasons not its own, in KiB.
        long residentNoiseKiB = 0;
        // What comes before the name of a variable that the program is to
        // read, in the environment that the launcher is given.
        std::string variablePrefix;
    };

    virtual ~Launcher() = default;

    bool has(Capability capability) const { return facts.capabilities.testFlag(capability); }
    const std::string &lineEnd() const { return facts.lineEnd; }
    long residentNoiseKiB() const { return facts.residentNoiseKiB; }
    // The name under which the program reads the toolkit's variable name.
    std::string toolkitVariable(const std::string &name) const
    {
        return facts.variablePrefix + name;
    }

    virtual std::string name() const = 0;
    // False when it could not be set up on the desktop.
    virtual bool isReady() const { return true; }
    // Sets program up to run argv on desktop and returns the command line.
    virtual std::vector<std::string> prepare(Program &program, const Desktop &desktop,
                                             const std::vector<std::string> &argv) const = 0;
    // Sets a variable that the program's own OpenGL reads but the system's
    // under it does not, or clears it when value is empty; false where it
    // cannot.
    virtual bool setOwnOpenGLVariable(const std::string &, const std::string &) const
    {
        return false;
    }

protected:
    explicit Launcher(const Facts &facts)
        : facts(facts)
    { }

private:
    const Facts facts;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Launcher::Capabilities)

#endif
