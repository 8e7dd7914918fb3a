#ifndef QEMULAUNCHER_H
#define QEMULAUNCHER_H

#include "Launcher.h"

// A Linux build for another processor through qemu-user, against a root of
// that system's own libraries (a sysroot): the program, its toolkit and Mesa
// all run emulated. A user sees what a native build shows, only slower.
class QemuLauncher : public Launcher
{
public:
    // emulator such as qemu-aarch64, and the sysroot's multiarch triplet,
    // such as aarch64-linux-gnu.
    QemuLauncher(const std::string &name, const std::string &emulator, const std::string &sysroot,
                 const std::string &triplet, const Facts &facts);

    std::string name() const override { return launcherName; }
    bool isReady() const override;
    std::vector<std::string> prepare(Program &program, const Desktop &desktop,
                                     const std::vector<std::string> &argv) const override;

    // Whether the sysroot's toolkit is Qt 6.
    static bool hasQt6(const std::string &sysroot, const std::string &triplet);

private:
    std::string launcherName;
    std::string emulator;
    std::string sysroot;
    std::string triplet;
};

#endif
