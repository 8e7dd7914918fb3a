#ifndef LAUNCHERS_H
#define LAUNCHERS_H

#include "Launcher.h"

#include <memory>
#include <string>

// The launcher of that name on desktop: "native", "wine" for a Windows
// build, or one whose name starts "qemu-" for a Linux build for another
// processor, run by the emulator that GLTRIANGLE_EMULATOR names against the
// sysroot in GLTRIANGLE_SYSROOT, whose libraries are in GLTRIANGLE_TRIPLET's
// folder. Null for an unknown name.
std::unique_ptr<Launcher> makeLauncher(const std::string &name, const Desktop &desktop);
// What that launcher's row says of it, without one set up.
Launcher::Facts launcherFacts(const std::string &name);

#endif
