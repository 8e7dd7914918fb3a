#include "NativeLauncher.h"

#include "Desktop.h"

std::vector<std::string> NativeLauncher::prepare(Program &program, const Desktop &desktop,
                                                 const std::vector<std::string> &argv) const
{
    return desktop.client(program, argv);
}
