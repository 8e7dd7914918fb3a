/*
 * Starts a session bus daemon, then asks it for the accessibility bus; without an address the
 * set-up stops early, while a failed request costs only a warning.
 */
#include "DesktopBus.h"

#include "Desktop.h"
#include "Wait.h"

#include <sys/wait.h>

#include <cstdio>

DesktopBus::DesktopBus(const Desktop &desktop)
{
    daemon.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    daemon.setErrorFile("/dev/null");
    // With --nofork the daemon stays in the process started here, where the destructor's kill()
    // reaches it.
    busAddress = daemon.startAnnouncing(
        desktop.client(daemon,
                       {"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address={fd}"}),
        20000);
    if (busAddress.empty())
        return;

    Program activate;
    activate.setEnvironment("DBUS_SESSION_BUS_ADDRESS", busAddress);
    activate.setErrorFile("/dev/null");
    // The call makes the bus start the service on demand, and --print-reply makes dbus-send wait
    // for the answer, so exit status 0 means it replied.
    activate.start(
        desktop.client(activate,
                       {"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"}));
    if (!waitUntil([&] { return activate.hasExited(); }, 20000) || !WIFEXITED(activate.status())
        || WEXITSTATUS(activate.status()) != 0)
        std::fprintf(stderr, "the accessibility bus did not start; measuring without it\n");
}
