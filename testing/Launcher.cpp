#include "Launcher.h"

#include "Desktop.h"
#include "QemuLauncher.h"
#include "WineLauncher.h"

#include <cstdlib>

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
    // A Linux build with the root of its libraries in GLTRIANGLE_SYSROOT: for
    // ARM, or for this machine against libraries apart from the system's.
    const char *sysroot = std::getenv("GLTRIANGLE_SYSROOT");
    if (name == "qemu-arm64")
        return std::make_unique<QemuLauncher>(name, QEMU_AARCH64, sysroot ? sysroot : "",
                                              "aarch64-linux-gnu");
    if (name == "qemu-armhf")
        return std::make_unique<QemuLauncher>(name, QEMU_ARM, sysroot ? sysroot : "",
                                              "arm-linux-gnueabihf");
    if (name == "qemu-amd64")
        return std::make_unique<QemuLauncher>(name, QEMU_X86_64, sysroot ? sysroot : "",
                                              "x86_64-linux-gnu");
    return nullptr;
}
