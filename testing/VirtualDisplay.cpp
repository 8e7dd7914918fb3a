#include "VirtualDisplay.h"

#include "Wait.h"
#include "XDriver.h"
#include "XLocks.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

VirtualDisplay::VirtualDisplay(Manager wm, const std::string &screen)
{
    // -displayfd picks a free display number and writes it once it serves.
    server.setErrorFile("/dev/null");
    const std::string number = server.startAnnouncing(
        {"/usr/bin/Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", screen}, 20000);
    if (number.empty())
        return;
    display = ':' + number;
    if (wm == Manager::None)
        return;

    manager.setEnvironment("DISPLAY", display);
    manager.setOutput(Program::Output::Null);
    manager.setErrorFile("/dev/null");
    if (!manager.start({"/usr/bin/openbox", "--config-file", OPENBOX_CONFIG})) {
        display.clear();
        return;
    }
    XDriver x(display);
    if (!x.isOpen() || !waitUntil([&] { return x.hasWindowManager(); }, 20000))
        display.clear();
}

VirtualDisplay::~VirtualDisplay()
{
    manager.kill();
    server.kill();
    removeXLocksOf(server.pid());
    if (!keptLock.empty())
        removeXLock(std::stoi(display.substr(1)));
}

// A killed server leaves its lock file, and the next server to look at the
// number finds the process it names gone and takes the number, as another
// test's server may do at once. The lock renamed over by one that names this
// process keeps the number taken, in the X servers' own terms.
void VirtualDisplay::killServer()
{
    if (!display.empty() && keptLock.empty()) {
        const std::string lock = "/tmp/.X" + display.substr(1) + "-lock";
        const std::string ours = lock + ".kept";
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10ld\n", static_cast<long>(getpid()));
        std::ofstream(ours) << pid;
        if (std::rename(ours.c_str(), lock.c_str()) == 0)
            keptLock = lock;
        else
            unlink(ours.c_str());
    }
    server.kill();
}
