#ifndef WINELAUNCHER_H
#define WINELAUNCHER_H

#include "Launcher.h"
#include "WinePrefix.h"

// A Windows build through Wine, in a prefix of its own on the desktop's X
// display. What a user of it sees differs from a native build's: no stop
// signals, lines that end in CRLF, no line for the move that enters the
// window, pings answered by Wine itself, a software OpenGL of the program's
// own, and message boxes.
class WineLauncher : public Launcher
{
public:
    explicit WineLauncher(const Desktop &desktop);

    std::string name() const override { return "Wine"; }
    bool isReady() const override { return !prefix.path().empty(); }
    std::vector<std::string> prepare(Program &program, const Desktop &desktop,
                                     const std::vector<std::string> &argv) const override;
    // Wine hands a Windows program only the variables with its WINE prefix.
    std::string toolkitVariable(const std::string &name) const override { return "WINE" + name; }

    bool hasStopSignals() const override { return false; }
    // A program with a window and no console has standard output only where
    // it is redirected; what Wine makes of a Unix terminal is Wine's own.
    bool writesToTerminal() const override { return false; }
    // A Windows program has no /dev/null to open: Wine fails each write to
    // the closed descriptor.
    bool opensClosedOutput() const override { return false; }
    // The C runtime's text mode.
    std::string lineEnd() const override { return "\r\n"; }
    // The toolkit's Windows code takes such a move as the window's enter alone.
    bool movesOnEnter() const override { return false; }
    bool answersForProgram() const override { return false; }
    // Wine's own heap, in the same process, grows in steps of about 3 MB:
    // by 1.9 to 8.1 MB over the soak in five runs.
    long residentNoiseKiB() const override { return 16 * 1024; }

    // opengl32sw.dll, beside the program.
    bool hasOwnOpenGL() const override { return true; }
    // In the prefix's user environment, which Wine gives the Windows side
    // only; the host's Mesa under Wine reads the host's.
    bool setOwnOpenGLVariable(const std::string &name, const std::string &value) const override;
    bool showsMessageBoxes() const override { return true; }

private:
    std::string display;
    WinePrefix prefix;
};

#endif
