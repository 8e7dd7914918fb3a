#include "Launchers.h"

#include "NativeLauncher.h"
#include "QemuLauncher.h"
#include "WineLauncher.h"

#include <cstdlib>

static std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::unique_ptr<Launcher> makeLauncher(const std::string &name, const Desktop &desktop)
{
    if (name == "native")
        return std::make_unique<NativeLauncher>();
    if (name == "wine")
        return std::make_unique<WineLauncher>(desktop);
    if (name.rfind("qemu-", 0) == 0)
        return std::make_unique<QemuLauncher>(name, variable("GLTRIANGLE_EMULATOR"),
                                              variable("GLTRIANGLE_SYSROOT"),
                                              variable("GLTRIANGLE_TRIPLET"));
    return nullptr;
}
