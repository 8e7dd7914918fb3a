#include "VirtualDisplay.h"

#include "Wait.h"
#include "XDriver.h"

#include <fcntl.h>
#include <unistd.h>

VirtualDisplay::VirtualDisplay(Manager wm, const std::string &screen)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return;
    // -displayfd picks a free display number and writes it once it serves.
    server.passDescriptor(ready[1]);
    server.setErrorFile("/dev/null");
    server.start({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp",
                  "-screen", "0", screen});
    close(ready[1]);
    const std::string number = readLine(ready[0], 20000);
    close(ready[0]);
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
}
