#include "WinePrefix.h"

#include "Wait.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <vector>

// Wine's first start in a new prefix fails now and then under load (once in
// some thirty entries, within a tenth of a second), so a second prefix is
// tried. A failed prefix's folder stays until then, so that the second is not
// made in its place on disk.
WinePrefix::WinePrefix(const std::string &display)
{
    std::vector<std::unique_ptr<TemporaryFolder>> failed;
    for (int attempt = 0; attempt < 2 && !setUp(display); ++attempt) {
        failed.push_back(std::move(folder));
        dir.clear();
    }
}

bool WinePrefix::setUp(const std::string &display)
{
    folder = std::make_unique<TemporaryFolder>(WINEPREFIX_PARENT "/wine");
    if (folder->path().empty())
        return false;
    // The prefix, which the server needs to exist before it starts, and a
    // temporary folder for the server's socket, so that nothing is left
    // behind.
    dir = folder->path() + "/prefix";
    std::error_code failed;
    if (std::filesystem::create_directory(dir, failed))
        std::filesystem::create_directory(folder->path() + "/tmp", failed);
    // The server stays in the foreground, as this process's child, and keeps
    // running between the starts; then the prefix gets its contents, with
    // Wine's desktop on the display.
    server = std::make_unique<Program>();
    server->setEnvironment("WINEPREFIX", dir);
    server->setEnvironment("TMPDIR", folder->path() + "/tmp");
    server->setErrorFile("/dev/null");
    // Should this process die, the server still ends the prefix's processes.
    server->setDeathSignal(SIGINT);
    if (!failed && server->start({WINESERVER, "--foreground", "--persistent"})
        && run({"wineboot", "--init"}, display) && !server->hasExited())
        return true;
    server->kill();
    return false;
}

WinePrefix::~WinePrefix()
{
    if (dir.empty())
        return;
    // On SIGINT the server ends every process of this prefix, and no other,
    // then itself.
    server->sendSignal(SIGINT);
    waitUntil([&] { return server->hasExited(); }, 20000);
    server->kill();
}

void WinePrefix::prepare(Program &program) const
{
    // Wine's loader sits at a fixed address, and the heap that the kernel
    // places at random above it now and then lands on the pages that Wine
    // must map just below 2 GiB ("failed to map the shared user data"). With
    // the layout fixed the heap follows the loader, as it does with Wine's
    // preloader, which Debian does not ship.
    program.setLauncher({SETARCH, "-R", WINE_LOADER});
    program.setEnvironment("WINEPREFIX", dir);
    program.setEnvironment("TMPDIR", folder->path() + "/tmp");
    program.setEnvironment("WINEDEBUG", "fixme-all");
    // No menu entries for the user, no offer to install .NET or a browser.
    program.setEnvironment("WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree,mshtml=");
    // The toolkit's warnings go to standard error, as on other platforms,
    // and not to the debugger's channel.
    program.setEnvironment("WINEQT_FORCE_STDERR_LOGGING", "1");
}

bool WinePrefix::run(const std::vector<std::string> &argv, const std::string &display) const
{
    Program command;
    prepare(command);
    command.setLauncher({SETARCH, "-R", WINE_SETUP_LOADER});
    command.setEnvironment("DISPLAY", display);
    command.setErrorFile("/dev/null");
    return command.start(argv) && waitUntil([&] { return command.hasExited(); }, 120000)
        && WIFEXITED(command.status()) && WEXITSTATUS(command.status()) == 0;
}
