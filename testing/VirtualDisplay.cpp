#include "VirtualDisplay.h"

#include "UnixSocket.h"
#include "Wait.h"
#include "XDriver.h"
#include "XLocks.h"

#include <cerrno>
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
    if (!display.empty())
        removeLeftSocket("/tmp/.X11-unix/X" + display.substr(1));
}

void VirtualDisplay::killServer()
{
    server.kill();
}

// A killed server leaves its socket file. Another server may have taken the
// number since, as X servers go by the abstract name, and bound the file
// anew: then it answers there, and the file is its own.
void VirtualDisplay::removeLeftSocket(const std::string &path)
{
    const int fd = connectUnixSocket(path);
    if (fd >= 0)
        close(fd);
    else if (errno == ECONNREFUSED)
        unlink(path.c_str());
}
