#include "WineLauncher.h"

#include "Desktop.h"

WineLauncher::WineLauncher(const Desktop &desktop)
    : prefix(desktop.xDisplay())
{ }

std::vector<std::string> WineLauncher::prepare(Program &program, const Desktop &desktop,
                                               const std::vector<std::string> &argv) const
{
    prefix.prepare(program);
    return desktop.client(program, argv);
}
