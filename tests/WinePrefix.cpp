#include "WinePrefix.h"

#include "XDriver.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

WinePrefix::WinePrefix()
{
    char name[] = "/tmp/gltriangle-wine-XXXXXX";
    if (!mkdtemp(name))
        return;
    dir = name;
    // A server that outlives the starts in between; then the prefix's
    // contents, on no display, so that no window shows while it is made.
    if (!run({WINESERVER, "--persistent"}, false) || !run({"wineboot", "--init"}, true)) {
        std::filesystem::remove_all(name);
        dir.clear();
    }
}

WinePrefix::~WinePrefix()
{
    if (dir.empty())
        return;
    // Ends this prefix's server and whatever still runs in it, no other.
    run({WINESERVER, "--kill"}, false);
    run({WINESERVER, "--wait"}, false);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void WinePrefix::prepare(Program &program) const
{
    program.setLauncher({WINE_LOADER});
    program.setEnvironment("WINEPREFIX", dir);
    program.setEnvironment("WINEDEBUG", "fixme-all");
    // No menu entries for the user, no offer to install .NET or a browser.
    program.setEnvironment("WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree,mshtml=");
    // The toolkit's warnings go to standard error, as on other platforms,
    // and not to the debugger's channel.
    program.setEnvironment("WINEQT_FORCE_STDERR_LOGGING", "1");
}

bool WinePrefix::run(const std::vector<std::string> &argv, bool throughLoader) const
{
    Program command;
    if (throughLoader)
        prepare(command);
    else
        command.setEnvironment("WINEPREFIX", dir);
    command.setEnvironment("DISPLAY", "");
    command.setErrorFile("/dev/null");
    return command.start(argv) && waitUntil([&] { return command.hasExited(); }, 120000)
        && WIFEXITED(command.status()) && WEXITSTATUS(command.status()) == 0;
}
