#ifndef WINELAUNCHER_H
#define WINELAUNCHER_H

#include "Launcher.h"
#include "WinePrefix.h"

// A Windows build through Wine, in a prefix of its own on the desktop's X
// display.
class WineLauncher : public Launcher
{
public:
    WineLauncher(const Desktop &desktop, const Facts &facts);

    std::string name() const override { return "Wine"; }
    bool isReady() const override { return !prefix.path().empty(); }
    std::vector<std::string> prepare(Program &program, const Desktop &desktop,
                                     const std::vector<std::string> &argv) const override;
    // In the prefix's user environment, which Wine gives the Windows side
    // only; the host's Mesa under Wine reads the host's.
    bool setOwnOpenGLVariable(const std::string &name, const std::string &value) const override;

private:
    std::string display;
    WinePrefix prefix;
};

#endif
