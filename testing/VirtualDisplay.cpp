/*
 * Starts Xvfb, then openbox if asked, and gives out the display's name only once each has proved
 * ready. An empty name is the one sign of failure.
 */
#include "VirtualDisplay.h"

#include "Wait.h"
#include "XDriver.h"

VirtualDisplay::VirtualDisplay(Manager wm, const std::string &screen)
{
    // -displayfd picks a free display number and writes it once it serves.
    server.setErrorFile("/dev/null");
    const std::string number = server.startAnnouncing(
        {"/usr/bin/Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", screen},
        20000);
    if (number.empty())
        return;
    display = ':' + number;
    if (wm == Manager::None)
        return;

    manager.setEnvironment("DISPLAY", display);
    manager.setOutput(Program::Output::Null);
    manager.setErrorFile("/dev/null");
    if (!manager.start({"/usr/bin/openbox", "--config-file", OPENBOX_CONFIG})) {
        // Clearing the name reports the failure; the X server itself runs on until the destructor
        // or killServer() ends it.
        display.clear();
        return;
    }
    XDriver x(display);
    if (!x.isOpen() || !waitUntil([&] { return x.hasWindowManager(); }, 20000))
        display.clear();
}

VirtualDisplay::~VirtualDisplay()
{
    // The manager is a client of the server, so it goes first and does not see its display vanish.
    manager.kill();
    server.kill();
}
