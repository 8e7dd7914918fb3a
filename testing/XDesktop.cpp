#include "XDesktop.h"

#include "Program.h"
#include "Wait.h"

XDesktop::XDesktop(const Options &chosen, const Facts &facts)
    : Desktop(facts)
    , options(chosen)
{
    const Rect size = screen();
    display = std::make_unique<VirtualDisplay>(
        options.windowManager ? VirtualDisplay::Manager::Openbox : VirtualDisplay::Manager::None,
        std::to_string(size.width) + 'x' + std::to_string(size.height) + 'x'
            + std::to_string(options.depth));
    if (!display->name().empty())
        x = std::make_unique<XDriver>(display->name());
    if (isRunning() && options.background != 0x000000)
        x->setBackground(options.background);
}

std::string XDesktop::name() const
{
    std::string text = "X11 at depth " + std::to_string(options.depth);
    return text + scaleInName() + (options.windowManager ? ", openbox" : ", no window manager");
}

std::vector<std::string> XDesktop::client(Program &program,
                                          const std::vector<std::string> &argv) const
{
    program.setEnvironment("DISPLAY", display->name());
    return argv;
}

XDriver::Window XDesktop::windowOf(long pid)
{
    XDriver::Window &known = windows[pid];
    if (!known || x->findWindow(pid) != known)
        known = x->findWindow(pid);
    return known;
}

// Requests go to the window found last without a search of the tree first,
// so that a burst of them reaches the server as fast as a user's would.
XDriver::Window XDesktop::knownWindowOf(long pid)
{
    const auto known = windows.find(pid);
    return known != windows.end() && known->second ? known->second : windowOf(pid);
}

Rect XDesktop::window(long pid)
{
    const XDriver::Window id = windowOf(pid);
    return id ? x->geometry(id) : Rect();
}

std::string XDesktop::title(long pid)
{
    const XDriver::Window id = windowOf(pid);
    return id ? x->title(id) : std::string();
}

// The toolkits' windows have no background for the server to paint: until
// the program draws, the screen shows there what it showed before, the
// background where the window has grown onto it.
bool XDesktop::showsFrameAt(long pid, int px, int py)
{
    const Rect inside = window(pid);
    if (px < 0 || py < 0 || px >= inside.width || py >= inside.height)
        return false;
    const std::vector<uint32_t> pixel = capture({inside.x + px, inside.y + py, 1, 1});
    return pixel.size() == 1 && pixel[0] != options.background;
}

// To the window found last, as a request: a search of the tree costs a
// hundred round trips with a manager's frames, more than the ping itself.
bool XDesktop::waitForInput(long pid, int timeoutMs)
{
    const XDriver::Window id = knownWindowOf(pid);
    return id && x->ping(id, timeoutMs);
}

// A manager gives a new window the focus; without one, the user's pick is
// the program's.
bool XDesktop::waitForFocus(long pid, int timeoutMs)
{
    const XDriver::Window id = windowOf(pid);
    if (!id)
        return false;
    if (!options.windowManager)
        x->setFocus(id);
    return waitUntil([&] { return x->hasFocus(id); }, timeoutMs);
}

template <typename... Args>
void XDesktop::command(long pid, void (XDriver::*viaManager)(XDriver::Window, Args...),
                       void (XDriver::*direct)(XDriver::Window, Args...), Args... args)
{
    if (const XDriver::Window id = knownWindowOf(pid))
        (x.get()->*(options.windowManager ? viaManager : direct))(id, args...);
}

void XDesktop::resize(long pid, int width, int height)
{
    command(pid, &XDriver::requestSize, &XDriver::resizeWindow, width, height);
}

void XDesktop::moveWindow(long pid, int px, int py)
{
    command(pid, &XDriver::requestPosition, &XDriver::moveWindow, px, py);
}

void XDesktop::close(long pid)
{
    command(pid, &XDriver::requestClose, &XDriver::closeWindow);
}

void XDesktop::killServer()
{
    x.reset();
    display->killServer();
}
