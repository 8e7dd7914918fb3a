#include "DesktopBus.h"

#include "Desktop.h"
#include "Wait.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

DesktopBus::DesktopBus(const Desktop &desktop)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return;
    daemon.passDescriptor(ready[1]);
    daemon.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    daemon.setErrorFile("/dev/null");
    daemon.start(desktop.client(daemon,
                                {"/usr/bin/dbus-daemon", "--session", "--nofork",
                                 "--print-address=" + std::to_string(ready[1])}));
    close(ready[1]);
    busAddress = readLine(ready[0], 20000);
    close(ready[0]);
    if (busAddress.empty())
        return;

    Program activate;
    activate.setEnvironment("DBUS_SESSION_BUS_ADDRESS", busAddress);
    activate.setErrorFile("/dev/null");
    activate.start(
        desktop.client(activate,
                       {"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"}));
    if (!waitUntil([&] { return activate.hasExited(); }, 20000) || !WIFEXITED(activate.status())
        || WEXITSTATUS(activate.status()) != 0)
        std::fprintf(stderr, "the accessibility bus did not start; measuring without it\n");
}
