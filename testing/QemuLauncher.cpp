#include "QemuLauncher.h"

#include "Desktop.h"
#include "Program.h"

#include <unistd.h>

QemuLauncher::QemuLauncher(const std::string &name, const std::string &emulator,
                           const std::string &sysroot, const std::string &triplet,
                           const Facts &facts)
    : Launcher(facts)
    , launcherName(name)
    , emulator(emulator)
    , sysroot(sysroot)
    , triplet(triplet)
{ }

bool QemuLauncher::isReady() const
{
    return !sysroot.empty() && access(emulator.c_str(), X_OK) == 0
        && access((sysroot + "/usr/lib/" + triplet).c_str(), R_OK) == 0;
}

bool QemuLauncher::hasQt6(const std::string &sysroot, const std::string &triplet)
{
    return access((sysroot + "/usr/lib/" + triplet + "/qt6/plugins").c_str(), R_OK) == 0;
}

std::vector<std::string> QemuLauncher::prepare(Program &program, const Desktop &desktop,
                                               const std::vector<std::string> &argv) const
{
    // The sysroot stands in for / when the program, its loader and its
    // libraries open files.
    program.setLauncher({emulator, "-L", sysroot});
    // The toolkit looks for its plugin folder with a call that qemu 7.2 does
    // not send into the sysroot, so it is named there in full.
    const std::string libraries = sysroot + "/usr/lib/" + triplet;
    program.setEnvironment(
        "QT_PLUGIN_PATH", libraries + (hasQt6(sysroot, triplet) ? "/qt6/plugins" : "/qt5/plugins"));
    // Emulated on armhf, Debian 12's llvmpipe fills the Qt 6 window all red
    // when it draws the view's texture into it on its fast path for 8-bit
    // textures; the view's own pixels are right, and its general path draws
    // the window nearly right (see its row in Launchers.cpp).
    if (triplet == "arm-linux-gnueabihf")
        program.setEnvironment("GALLIVM_PERF", "no_aos_sampling");
    return desktop.client(program, argv);
}
