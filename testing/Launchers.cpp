#include "Launchers.h"

#include "NativeLauncher.h"
#include "QemuLauncher.h"
#include "WineLauncher.h"

#include <cstdlib>

namespace {
using Cap = Launcher::Capability;

// A native build shows all that the program does; natively the C
// library's arenas may grow its resident memory by a few MiB.
const Launcher::Facts native
    = {{Cap::StopSignals, Cap::WritesToTerminal, Cap::OpensClosedOutput, Cap::DrawsEdgesExactly,
        Cap::MovesOnEnter, Cap::AnswersForProgram, Cap::ToolkitConnection},
       "\n",
       5 * 1024,
       ""};

// Under Wine: no stop signals. A program with a window and no console has
// standard output only where it is redirected, and what Wine makes of a
// Unix terminal is Wine's own; it has no /dev/null to open, and Wine fails
// each write to a closed descriptor. Its lines end in CRLF, the C runtime's
// text mode. The toolkit's Windows code takes the move onto the window as
// its enter alone, and Wine answers the desktop's ping ahead of the
// program. Wine's own heap, in the same process, grows in steps of about
// 3 MB: by 1.9 to 8.1 MB over the soak in five runs. The program falls back
// to the software OpenGL beside it (opengl32sw.dll) and shows its fatal
// message in a box too. Its X11 connection is Wine's own, which ends the
// program in Wine's time and words. Wine hands a Windows program only the
// variables with its WINE prefix.
const Launcher::Facts wine
    = {{Cap::DrawsEdgesExactly, Cap::OwnOpenGL, Cap::ShowsMessageBoxes}, "\r\n", 16 * 1024, "WINE"};

// Under qemu-user a user sees what a native build shows, only slower;
// except that through llvmpipe's general texture path, which QemuLauncher
// chooses there, the Qt 6 window on armhf shows the triangle's edges up to
// a pixel off along their length. Qt 5, drawing through OpenGL ES there,
// shows them exactly.
Launcher::Facts emulated(const std::string &sysroot, const std::string &triplet)
{
    Launcher::Facts facts = native;
    if (triplet == "arm-linux-gnueabihf" && QemuLauncher::hasQt6(sysroot, triplet))
        facts.capabilities.setFlag(Cap::DrawsEdgesExactly, false);
    return facts;
}

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

bool isEmulator(const std::string &name)
{
    return name.rfind("qemu-", 0) == 0;
}
}

Launcher::Facts launcherFacts(const std::string &name)
{
    if (name == "native")
        return native;
    if (name == "wine")
        return wine;
    if (isEmulator(name))
        return emulated(variable("GLTRIANGLE_SYSROOT"), variable("GLTRIANGLE_TRIPLET"));
    return {};
}

std::unique_ptr<Launcher> makeLauncher(const std::string &name, const Desktop &desktop)
{
    const Launcher::Facts facts = launcherFacts(name);
    if (name == "native")
        return std::make_unique<NativeLauncher>(facts);
    if (name == "wine")
        return std::make_unique<WineLauncher>(desktop, facts);
    if (isEmulator(name))
        return std::make_unique<QemuLauncher>(name, variable("GLTRIANGLE_EMULATOR"),
                                              variable("GLTRIANGLE_SYSROOT"),
                                              variable("GLTRIANGLE_TRIPLET"), facts);
    return nullptr;
}
