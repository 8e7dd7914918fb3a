#include "Launcher.h"

#include "Desktop.h"
#include "WineLauncher.h"

std::vector<std::string> NativeLauncher::prepare(Program &program, const Desktop &desktop,
                                                 const std::vector<std::string> &argv) const
{
    return desktop.client(program, argv);
}

std::unique_ptr<Launcher> makeLauncher(const std::string &name, const Desktop &desktop)
{
    if (name == "native")
        return std::make_unique<NativeLauncher>();
    if (name == "wine")
        return std::make_unique<WineLauncher>(desktop);
    return nullptr;
}
