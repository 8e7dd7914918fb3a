/*
 * Starts programs through Wine on a desktop: the prefix gives the program its loader and
 * environment, then the desktop sets it up as its client.
 */
#include "WineLauncher.h"

#include "Desktop.h"

// The prefix is built on display, so display must stay declared before it.
WineLauncher::WineLauncher(const Desktop &desktop, const Facts &facts)
    : Launcher(facts)
    , display(desktop.xDisplay())
    , prefix(display)
{ }

bool WineLauncher::setOwnOpenGLVariable(const std::string &name, const std::string &value) const
{
    if (value.empty()) {
        // Fails where the variable is not there, which leaves it as wanted.
        prefix.run({"reg", "delete", "HKCU\\Environment", "/v", name, "/f"}, display);
        return true;
    }
    // With /f an existing value is overwritten without a question that would wait for an answer.
    return prefix.run({"reg", "add", "HKCU\\Environment", "/v", name, "/d", value, "/f"},
                      display);
}

std::vector<std::string> WineLauncher::prepare(Program &program, const Desktop &desktop,
                                               const std::vector<std::string> &argv) const
{
    prefix.prepare(program);
    return desktop.client(program, argv);
}
