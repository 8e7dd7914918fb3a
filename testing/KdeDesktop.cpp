#include "KdeDesktop.h"

#include "Wait.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
bool exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}
}

KdeDesktop::KdeDesktop(Platform chosen)
    : platform(chosen)
{
    running = start();
}

KdeDesktop::~KdeDesktop()
{
    if (kwin.hasExited())
        static_cast<void>(x.release());
    x.reset();
    windows.reset();
    // Xwayland and the background end with the compositor that started them.
    kwin.kill();
    hostScreen.reset();
    bus.reset();
    if (!dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

std::string KdeDesktop::name() const
{
    return platform == Platform::Wayland ? "KDE Plasma (headless KWin), native Wayland"
                                         : "KDE Plasma (headless KWin), Xwayland";
}

void KdeDesktop::setSessionEnvironment(Program &program) const
{
    program.setEnvironment("XDG_RUNTIME_DIR", dir);
    program.setEnvironment("HOME", dir);
    program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address());
    program.setEnvironment("XDG_CURRENT_DESKTOP", "KDE");
    program.setEnvironment("XDG_SESSION_TYPE", "wayland");
}

bool KdeDesktop::start()
{
    char pattern[] = "/tmp/gltriangle-kde-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    dir = pattern;
    bus = std::make_unique<SessionBus>(dir);
    if (!bus->isRunning() || host.name().empty())
        return false;
    hostScreen = std::make_unique<XDriver>(host.name());
    if (!hostScreen->isOpen())
        return false;
    // Debian 12's binary carries a file capability, which a container may
    // refuse to run; a plain copy needs none.
    const std::string binary = dir + "/kwin_wayland";
    std::error_code failed;
    if (!std::filesystem::copy_file("/usr/bin/kwin_wayland", binary, failed))
        return false;

    setSessionEnvironment(kwin);
    kwin.setEnvironment("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    kwin.setEnvironment("WAYLAND_DISPLAY", "");
    kwin.setEnvironment("DISPLAY", "");
    kwin.setEnvironment("QT_QPA_PLATFORM", "");
    kwin.setErrorFile(dir + "/kwin.log");
    // Its first client writes down the X display and its cookie, and then
    // becomes the background.
    const std::string first = "sh -c 'printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\" >" + dir
        + "/x.new && mv " + dir + "/x.new " + dir + "/x && exec swaybg -c \\#0000ff'";
    if (!kwin.start({binary, "--x11-display", host.name(), "--xwayland", "--width",
                     std::to_string(width), "--height", std::to_string(height), "--socket",
                     "wayland-0", first}))
        return false;
    // With no window manager on the host, the output's window is at 0, 0.
    const Rect whole = screen();
    const bool up = waitUntil(
        [&] {
            if (kwin.hasExited() || !exists(dir + "/wayland-0") || !exists(dir + "/x")
                || !bus->hasOwner("org.kde.KWin"))
                return false;
            const XDriver::Window window = hostScreen->windowAt(0, 0);
            const Rect output = window ? hostScreen->geometry(window) : Rect();
            return output.x == whole.x && output.y == whole.y && output.width == whole.width
                && output.height == whole.height;
        },
        30000);
    if (!up)
        return false;
    std::ifstream announced(dir + "/x");
    std::getline(announced, xDisplayName);
    std::getline(announced, xAuthority);
    windows = std::make_unique<KWinWindows>(bus->connection(), dir);
    if (!input.connect(dir, "wayland-0") || !windows->start())
        return false;
    if (platform == Platform::Xwayland) {
        // This process's own X connection reads the cookie from its
        // environment.
        setenv("XAUTHORITY", xAuthority.c_str(), 1);
        x = std::make_unique<XDriver>(xDisplayName);
        return x->isOpen();
    }
    return true;
}

std::vector<std::string> KdeDesktop::client(Program &program,
                                            const std::vector<std::string> &argv) const
{
    setSessionEnvironment(program);
    program.setEnvironment("QT_QPA_PLATFORM", platform == Platform::Wayland ? "wayland" : "xcb");
    program.setEnvironment("WAYLAND_DISPLAY", "wayland-0");
    program.setEnvironment("DISPLAY", xDisplayName);
    program.setEnvironment("XAUTHORITY", xAuthority);
    return argv;
}

// The host's screen is KWin's output, pixel for pixel.
std::vector<uint32_t> KdeDesktop::capture(const Rect &rect)
{
    if (rect.isEmpty() || rect.x < 0 || rect.y < 0 || rect.x + rect.width > width
        || rect.y + rect.height > height)
        return {};
    return hostScreen->capture(rect);
}

Rect KdeDesktop::window(long pid)
{
    if (platform == Platform::Wayland)
        return windows->window(pid);
    if (!x)
        return Rect();
    // Once KWin has died, taking Xwayland with it, any request on the
    // connection would end this process (Xlib's I/O error); it is left
    // unclosed for the same reason.
    if (kwin.hasExited()) {
        static_cast<void>(x.release());
        return Rect();
    }
    const XDriver::Window id = x->findWindow(pid);
    return id ? x->geometry(id) : Rect();
}

// The frame grows or shrinks as much as the inside must, and moves up and
// left as far as it must to stay on the screen.
void KdeDesktop::resize(long pid, int newWidth, int newHeight)
{
    const Rect now = window(pid);
    if (now.isEmpty())
        return;
    windows->act(pid,
                 QString("const f = c.frameGeometry, w = f.width + %1, h = f.height + %2;"
                         " c.frameGeometry = {x: Math.max(0, Math.min(f.x, %3 - w)),"
                         " y: Math.max(0, Math.min(f.y, %4 - h)), width: w, height: h};")
                     .arg(newWidth - now.width)
                     .arg(newHeight - now.height)
                     .arg(width)
                     .arg(height));
}

// Done once KWin tells of the new place, so that the inside is known from
// then on.
void KdeDesktop::moveWindow(long pid, int newX, int newY)
{
    windows->act(pid,
                 QString("const f = c.frameGeometry;"
                         " c.frameGeometry = {x: %1, y: %2, width: f.width, height: f.height};")
                     .arg(newX)
                     .arg(newY));
    waitUntil(
        [&] {
            const Rect frame = windows->frame(pid);
            return frame.x == newX && frame.y == newY;
        },
        20000);
}

void KdeDesktop::close(long pid)
{
    windows->act(pid, "c.closeWindow();");
}
