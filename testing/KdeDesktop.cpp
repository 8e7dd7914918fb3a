#include "KdeDesktop.h"

#include "Wait.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

KdeDesktop::KdeDesktop(const Facts &facts)
    : CompositorDesktop("KDE Plasma (headless KWin)", "KDE", facts)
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

    // --scale sizes the output's window; the scale that KWin gives the
    // output is its stored configuration's, else 1.
    if (outputScale != 1 && !writeOutputConfiguration(dir + "/.config"))
        return false;

    compositor.setEnvironment("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    compositor.setEnvironment("QT_QPA_PLATFORM", "");
    // Its first client writes down the X display and its cookie, and then
    // becomes the background.
    const std::string first = "sh -c '"
        + announceXwayland("printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\"")
        + " && exec swaybg -c \\#0000ff'";
    std::ostringstream scale;
    scale << outputScale;
    // With no window manager on the host, the output's window is at 0, 0.
    const Rect whole = screen();
    const auto isUp = [&] {
        if (!folder.has(waylandSocket) || !bus->hasOwner("org.kde.KWin"))
            return false;
        const XDriver::Window window = hostScreen->windowAt(0, 0);
        const Rect output = window ? hostScreen->geometry(window) : Rect();
        return output.x == whole.x && output.y == whole.y && output.width == whole.width
            && output.height == whole.height;
    };
    if (!startSession({binary, "--x11-display", host.name(), "--xwayland", "--width",
                       std::to_string(width), "--height", std::to_string(height), "--scale",
                       scale.str(), "--socket", waylandSocket, first},
                      "kwin.log", 30000, isUp))
        return false;
    windows = std::make_unique<KWinWindows>(bus->connection(), dir);
    if (!fakeInput.connect(dir, waylandSocket) || !windows->start())
        return false;
    return platform == Platform::Wayland || connectX();
}

// KWin's stored output settings, as its display settings save them: the one
// output, the X11 window, at the scale.
bool KdeDesktop::writeOutputConfiguration(const std::string &configDir) const
{
    std::error_code failed;
    std::filesystem::create_directories(configDir, failed);
    const Rect whole = screen();
    std::ofstream file(configDir + "/kwinoutputconfig.json");
    file << "[{\"name\": \"outputs\", \"data\": [{\"connectorName\": \"X11-0\", \"mode\": "
            "{\"width\": "
         << whole.width << ", \"height\": " << whole.height
         << ", \"refreshRate\": 60000}, \"scale\": " << outputScale
         << "}]},\n {\"name\": \"setups\", \"data\": [{\"lidClosed\": false, \"outputs\": "
            "[{\"enabled\": true, \"outputIndex\": 0, \"position\": {\"x\": 0, \"y\": 0}, "
            "\"priority\": 0}]}]}]\n";
    return bool(file);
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
    if (platform == Platform::Xwayland)
        return xWindow(pid);
    const QRectF inside = windows->window(pid);
    return inside.isEmpty() ? Rect()
                            : screenRect(inside.x(), inside.y(), inside.width(), inside.height());
}

bool KdeDesktop::onWholePixels(long pid)
{
    if (platform == Platform::Xwayland)
        return true;
    const QPointF origin = windows->window(pid).topLeft() * outputScale;
    return origin.x() == std::round(origin.x()) && origin.y() == std::round(origin.y());
}

void KdeDesktop::movePointerOver(long pid, const Rect &window, int x, int y)
{
    if (platform == Platform::Xwayland)
        return Desktop::movePointerOver(pid, window, x, y);
    const QPointF origin = windows->window(pid).topLeft();
    fakeInput.movePointerTo(origin.x() + x, origin.y() + y);
}

void KdeDesktop::touchOver(long pid, const Rect &window, Touch touch, unsigned finger, int x, int y)
{
    if (platform == Platform::Xwayland)
        return Desktop::touchOver(pid, window, touch, finger, x, y);
    const QPointF origin = windows->window(pid).topLeft();
    if (touch == Touch::Down)
        fakeInput.touchDownAt(finger, origin.x() + x, origin.y() + y);
    else
        fakeInput.touchMoveTo(finger, origin.x() + x, origin.y() + y);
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
                     .arg((newWidth - now.width) / outputScale)
                     .arg((newHeight - now.height) / outputScale)
                     .arg(width)
                     .arg(height));
}

// Done once KWin tells of the new place, so that the inside is known from
// then on.
void KdeDesktop::moveWindow(long pid, int x, int y)
{
    windows->act(pid,
                 QString("const f = c.frameGeometry;"
                         " c.frameGeometry = {x: %1, y: %2, width: f.width, height: f.height};")
                     .arg(x / outputScale)
                     .arg(y / outputScale));
    waitUntil(
        [&] {
            const QPointF frame = windows->frame(pid);
            const Rect place = screenRect(frame.x(), frame.y(), 0, 0);
            return place.x == x && place.y == y;
        },
        20000);
}

void KdeDesktop::close(long pid)
{
    windows->act(pid, "c.closeWindow();");
}
