#include "CompositorDesktop.h"

#include "Wait.h"
#include "XLocks.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/types.h>

CompositorDesktop::CompositorDesktop(const std::string &compositorName,
                                     const std::string &desktopName, const Facts &facts)
    : Desktop(facts)
    , width(facts.screenWidth)
    , height(facts.screenHeight)
    , platform(facts.capabilities.testFlag(Capability::WaylandClients) ? Platform::Wayland
                                                                       : Platform::Xwayland)
    , outputScale(facts.scale)
    , folder("/tmp/gltriangle-desktop")
    , compositorName(compositorName)
    , desktopName(desktopName)
{ }

CompositorDesktop::~CompositorDesktop()
{
    stop();
}

std::string CompositorDesktop::logTails(int lines) const
{
    std::string tails;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path(), error)) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream log(entry.path());
        std::vector<std::string> last;
        for (std::string line; std::getline(log, line);) {
            last.push_back(line);
            if (last.size() > size_t(lines))
                last.erase(last.begin());
        }
        tails += "--- the last lines of " + entry.path().filename().string() + ":\n";
        for (const std::string &line : last)
            tails += line + '\n';
    }
    return tails;
}

void CompositorDesktop::stop()
{
    liveX();
    x.reset();
    compositor.kill();
    removeXLocksOf(compositor.pid());
}

// The Xwayland that serves display, such as ":3", or -1. A compositor may
// start it as a process of its own, whose parent is then no longer the
// compositor; the display's number is its alone while it runs.
static pid_t xwaylandOf(const std::string &display)
{
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "cmdline");
        std::string program, first;
        std::getline(file, program, '\0');
        std::getline(file, first, '\0');
        if (std::filesystem::path(program).filename() == "Xwayland" && first == display)
            return std::stoi(id);
    }
    return -1;
}

void CompositorDesktop::killDisplay()
{
    if (platform == Platform::Wayland) {
        compositor.kill();
        return;
    }
    x.reset();
    const pid_t xwayland = xwaylandOf(xDisplayName);
    if (xwayland > 0)
        ::kill(xwayland, SIGKILL);
}

std::string CompositorDesktop::name() const
{
    return compositorName + scaleInName()
        + (platform == Platform::Wayland ? ", native Wayland" : ", Xwayland");
}

bool CompositorDesktop::startBus()
{
    bus = std::make_unique<SessionBus>(folder.path());
    return bus->isRunning();
}

void CompositorDesktop::setSessionEnvironment(Program &program) const
{
    program.setEnvironment("XDG_RUNTIME_DIR", folder.path());
    program.setEnvironment("HOME", folder.path());
    program.setEnvironment("XDG_SESSION_TYPE", "wayland");
    if (bus)
        program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address());
    else
        program.unsetEnvironment("DBUS_SESSION_BUS_ADDRESS");
    if (!desktopName.empty())
        program.setEnvironment("XDG_CURRENT_DESKTOP", desktopName);
    else
        program.unsetEnvironment("XDG_CURRENT_DESKTOP");
}

std::vector<std::string> CompositorDesktop::client(Program &program,
                                                   const std::vector<std::string> &argv) const
{
    setSessionEnvironment(program);
    // Both displays are named on either platform; this variable decides which one a toolkit client
    // opens.
    program.setEnvironment("QT_QPA_PLATFORM", platform == Platform::Wayland ? "wayland" : "xcb");
    program.setEnvironment("WAYLAND_DISPLAY", waylandSocket);
    program.setEnvironment("DISPLAY", xDisplayName);
    if (xAuthority.empty())
        program.unsetEnvironment("XAUTHORITY");
    else
        program.setEnvironment("XAUTHORITY", xAuthority);
    return argv;
}

bool CompositorDesktop::startSession(const std::vector<std::string> &command,
                                     const std::string &logName, int timeoutMs,
                                     const std::function<bool()> &isUp,
                                     const std::function<Xwayland()> &xwayland)
{
    setSessionEnvironment(compositor);
    compositor.setEnvironment("WAYLAND_DISPLAY", "");
    compositor.setEnvironment("DISPLAY", "");
    compositor.setErrorFile(folder.path() + '/' + logName);
    // What the compositor starts ends with it: wlroots, for one, starts
    // Xwayland through a process of its own that waits for it, and with sway
    // killed meanwhile the two would wait on each other for good.
    compositor.setOwnGroup();
    if (!compositor.start(command))
        return false;
    const auto announced = [&] {
        Xwayland found;
        std::ifstream announcement(folder.path() + "/x");
        std::getline(announcement, found.display);
        std::getline(announcement, found.authority);
        return found;
    };
    // A compositor that ends at its start ends the wait, so that its log
    // says why at once.
    bool ended = false;
    const bool up = waitUntil(
        [&] {
            if ((ended = compositor.hasExited()))
                return true;
            if (!isUp())
                return false;
            const Xwayland found = xwayland ? xwayland() : announced();
            if (found.display.empty())
                return false;
            xDisplayName = found.display;
            xAuthority = found.authority;
            return true;
        },
        timeoutMs);
    return up && !ended;
}

// The announcement is renamed into place whole, so that it is never read
// half written.
std::string CompositorDesktop::announceXwayland(const std::string &print) const
{
    const std::string announcement = folder.path() + "/x";
    return print + " >" + announcement + ".new && mv " + announcement + ".new " + announcement;
}

bool CompositorDesktop::connectX()
{
    // Xlib reads the cookie from this process's environment.
    if (!xAuthority.empty())
        setenv("XAUTHORITY", xAuthority.c_str(), 1);
    x = std::make_unique<XDriver>(xDisplayName);
    return x->isOpen();
}

XDriver *CompositorDesktop::liveX()
{
    // Once the compositor has died, taking Xwayland with it, any request on
    // the connection would end this process (Xlib's I/O error); it is left
    // unclosed for the same reason.
    if (x && compositor.hasExited())
        static_cast<void>(x.release());
    return x.get();
}

CompositorDesktop::XWindow CompositorDesktop::xWindowOf(long pid)
{
    XDriver *server = liveX();
    // Without a connection the id stays 0, so callers that test the id alone never use a null
    // server.
    return {server, server ? server->findWindow(pid) : 0};
}

Rect CompositorDesktop::xWindow(long pid)
{
    const XWindow found = xWindowOf(pid);
    return found.id ? found.server->geometry(found.id) : Rect();
}

std::string CompositorDesktop::xTitle(long pid)
{
    const XWindow found = xWindowOf(pid);
    return found.id ? found.server->title(found.id) : std::string();
}

Rect CompositorDesktop::screenRect(double x, double y, double w, double h) const
{
    const auto edge = [&](double at) { return int(std::lround(at * outputScale)); };
    // The size is the distance between rounded edges, not a rounded size, so that rectangles
    // sharing an edge leave no gap. At scale 1.25, x 1 and w 1 give edges 1.25 and 2.5, rounded to
    // 1 and 3: a width of 2, where rounding 1.25 alone would give 1.
    return {edge(x), edge(y), edge(x + w) - edge(x), edge(y + h) - edge(y)};
}

int CompositorDesktop::inWindowPixels(int screenPixels) const
{
    // At scale 1.25, 3 screen pixels are 2.4 window pixels and give 2.
    return int(std::lround(screenPixels / outputScale));
}
