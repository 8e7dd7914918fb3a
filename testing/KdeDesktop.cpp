#include "KdeDesktop.h"

#include "Wait.h"

#include <filesystem>
#include <fstream>

KdeDesktop::KdeDesktop(Platform platform)
    : CompositorDesktop("KDE Plasma (headless KWin)", "KDE", platform)
{
    running = start();
}

KdeDesktop::~KdeDesktop()
{
    windows.reset();
    // KWin goes before the X server that its output is on.
    stop();
}

bool KdeDesktop::start()
{
    const std::string dir = folder.path();
    if (dir.empty() || !startBus() || host.name().empty())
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

    setSessionEnvironment(compositor);
    compositor.setEnvironment("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    compositor.setEnvironment("WAYLAND_DISPLAY", "");
    compositor.setEnvironment("DISPLAY", "");
    compositor.setEnvironment("QT_QPA_PLATFORM", "");
    compositor.setErrorFile(dir + "/kwin.log");
    // Its first client writes down the X display and its cookie, and then
    // becomes the background.
    const std::string first = "sh -c 'printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\" >" + dir
        + "/x.new && mv " + dir + "/x.new " + dir + "/x && exec swaybg -c \\#0000ff'";
    if (!compositor.start({binary, "--x11-display", host.name(), "--xwayland", "--width",
                           std::to_string(width), "--height", std::to_string(height), "--socket",
                           waylandSocket, first}))
        return false;
    // With no window manager on the host, the output's window is at 0, 0.
    const Rect whole = screen();
    const bool up = waitUntil(
        [&] {
            if (compositor.hasExited() || !folder.has(waylandSocket) || !folder.has("x")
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
    std::string display, authority;
    std::getline(announced, display);
    std::getline(announced, authority);
    setXwayland(display, authority);
    windows = std::make_unique<KWinWindows>(bus->connection(), dir);
    if (!fakeInput.connect(dir, waylandSocket) || !windows->start())
        return false;
    return platform == Platform::Wayland || connectX();
}

// The host's screen is KWin's output, pixel for pixel.
std::vector<uint32_t> KdeDesktop::capture(const Rect &rect)
{
    if (!screen().contains(rect))
        return {};
    return hostScreen->capture(rect);
}

// On Xwayland, the inside of a window is the X server's to tell.
Rect KdeDesktop::window(long pid)
{
    return platform == Platform::Wayland ? windows->window(pid) : xWindow(pid);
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
