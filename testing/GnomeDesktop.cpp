#include "GnomeDesktop.h"

#include "Wait.h"

#include <QCoreApplication>

#include <X11/keysym.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {
bool exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The program's colours: black, red, and the reds between that smoothing
// gives the triangle's edges.
bool isContent(uint32_t pixel)
{
    return (pixel & 0x00ffff) == 0;
}

// The program's colours around the triangle's red in a frame: its title
// bar may hold black too, but apart from the inside.
Rect contentAround(const std::vector<uint32_t> &screen, int width, int height)
{
    const auto red = std::find(screen.begin(), screen.end(), 0xff0000u);
    if (red == screen.end())
        return Rect();
    std::vector<bool> reached(screen.size());
    std::vector<size_t> next{size_t(red - screen.begin())};
    reached[next.back()] = true;
    int left = width, top = height, right = -1, bottom = -1;
    while (!next.empty()) {
        const size_t at = next.back();
        next.pop_back();
        const int column = int(at % width), row = int(at / width);
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        const auto visit = [&](bool inside, size_t neighbour) {
            if (inside && !reached[neighbour] && isContent(screen[neighbour])) {
                reached[neighbour] = true;
                next.push_back(neighbour);
            }
        };
        visit(column > 0, at - 1);
        visit(column + 1 < width, at + 1);
        visit(row > 0, at - width);
        visit(row + 1 < height, at + width);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}
}

GnomeDesktop::GnomeDesktop(Platform chosen)
    : platform(chosen)
{
    running = start();
}

GnomeDesktop::~GnomeDesktop()
{
    frames.reset();
    input.reset();
    liveX();
    x.reset();
    // Xwayland ends with the compositor that started it.
    mutter.kill();
    wireplumber.kill();
    pipewire.kill();
    bus.reset();
    if (!dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

std::string GnomeDesktop::name() const
{
    return platform == Platform::Wayland ? "GNOME (headless mutter), native Wayland"
                                         : "GNOME (headless mutter), Xwayland";
}

void GnomeDesktop::setSessionEnvironment(Program &program) const
{
    program.setEnvironment("XDG_RUNTIME_DIR", dir);
    program.setEnvironment("HOME", dir);
    program.setEnvironment("DBUS_SESSION_BUS_ADDRESS", bus->address());
    program.setEnvironment("XDG_CURRENT_DESKTOP", "GNOME");
    program.setEnvironment("XDG_SESSION_TYPE", "wayland");
}

bool GnomeDesktop::start()
{
    char pattern[] = "/tmp/gltriangle-gnome-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    dir = pattern;
    bus = std::make_unique<SessionBus>(dir);
    if (!bus->isRunning())
        return false;

    for (Program *server : {&pipewire, &wireplumber, &mutter})
        setSessionEnvironment(*server);
    pipewire.setErrorFile(dir + "/pipewire.log");
    if (!pipewire.start({"/usr/bin/pipewire"})
        || !waitUntil([&] { return exists(dir + "/pipewire-0"); }, 20000))
        return false;
    // WirePlumber connects to PipeWire's socket at once.
    wireplumber.setErrorFile(dir + "/wireplumber.log");
    if (!wireplumber.start({"/usr/bin/wireplumber"}))
        return false;

    mutter.setEnvironment("WAYLAND_DISPLAY", "");
    mutter.setEnvironment("DISPLAY", "");
    mutter.setErrorFile(dir + "/mutter.log");
    if (!mutter.start({"/usr/bin/mutter", "--headless", "--wayland", "--virtual-monitor",
                       std::to_string(width) + 'x' + std::to_string(height)}))
        return false;
    const std::regex announced("Using public X11 display (:[0-9]+)");
    const bool up = waitUntil(
        [&] {
            if (mutter.hasExited())
                return false;
            if (xDisplayName.empty()) {
                std::ifstream log(dir + "/mutter.log");
                const std::string text((std::istreambuf_iterator<char>(log)),
                                       std::istreambuf_iterator<char>());
                std::smatch match;
                if (std::regex_search(text, match, announced))
                    xDisplayName = match[1];
            }
            if (waylandSocket.empty() && exists(dir + "/wayland-0"))
                waylandSocket = "wayland-0";
            return !xDisplayName.empty() && !waylandSocket.empty()
                && bus->hasOwner("org.gnome.Mutter.RemoteDesktop")
                && bus->hasOwner("org.gnome.Mutter.ScreenCast");
        },
        30000);
    if (!up)
        return false;

    input = std::make_unique<MutterRemoteDesktop>(bus->connection());
    if (!input->start("Meta-0")
        || !waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return input->node() != 0;
            },
            20000))
        return false;
    // mutter adds its virtual pointer and keyboard to the seat at their first
    // events; a program started before them would see a seat without them.
    input->movePointer(width - 1, height - 1);
    input->pressKey(XK_Shift_L);
    input->releaseKey(XK_Shift_L);

    frames = std::make_unique<PipeWireCapture>();
    if (!frames->start(dir, input->node(), width, height)
        || !waitUntil([&] { return frames->frames() > 0; }, 30000))
        return false;
    // The bare desktop: its colour is what the program's window is told from.
    background = frames->frame()[0];
    if (isContent(background))
        return false;
    // mutter's Xwayland lets in the holders of its cookie only.
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
            xAuthority = entry.path();
    }
    if (platform == Platform::Xwayland) {
        // This process's own X connection, for the titles, reads it from its
        // environment too.
        setenv("XAUTHORITY", xAuthority.c_str(), 1);
        x = std::make_unique<XDriver>(xDisplayName);
    }
    return !x || x->isOpen();
}

std::vector<std::string> GnomeDesktop::client(Program &program,
                                              const std::vector<std::string> &argv) const
{
    setSessionEnvironment(program);
    program.setEnvironment("QT_QPA_PLATFORM", platform == Platform::Wayland ? "wayland" : "xcb");
    program.setEnvironment("WAYLAND_DISPLAY", waylandSocket);
    program.setEnvironment("DISPLAY", xDisplayName);
    program.setEnvironment("XAUTHORITY", xAuthority);
    return argv;
}

// There is only ever the one program's window on the screen. The frames may
// still show the window of the program before, closing: a program's window
// is the one after a frame without any.
Rect GnomeDesktop::window(long pid)
{
    if (platform == Platform::Xwayland) {
        XDriver *server = liveX();
        const XDriver::Window id = server ? server->findWindow(pid) : 0;
        return id ? server->geometry(id) : Rect();
    }
    if (pid != foundFor) {
        foundFor = pid;
        cleared = false;
    }
    const long seen = frames->frames();
    if (seen != foundIn) {
        foundIn = seen;
        found = contentAround(frames->frame(), width, height);
        cleared = cleared || found.isEmpty();
    }
    return cleared ? found : Rect();
}

XDriver *GnomeDesktop::liveX()
{
    // Once mutter has died, taking Xwayland with it, any request on the
    // connection would end this process (Xlib's I/O error); it is left
    // unclosed for the same reason.
    if (x && mutter.hasExited())
        static_cast<void>(x.release());
    return x.get();
}

std::string GnomeDesktop::title(long pid)
{
    XDriver *server = liveX();
    const XDriver::Window id = server ? server->findWindow(pid) : 0;
    return id ? server->title(id) : std::string();
}

std::vector<uint32_t> GnomeDesktop::capture(const Rect &rect)
{
    std::vector<uint32_t> pixels;
    if (rect.isEmpty() || rect.x < 0 || rect.y < 0 || rect.x + rect.width > width
        || rect.y + rect.height > height)
        return pixels;
    const std::vector<uint32_t> screen = frames->frame();
    pixels.reserve(size_t(rect.width) * size_t(rect.height));
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        const auto line = screen.begin() + ptrdiff_t(row) * width;
        pixels.insert(pixels.end(), line + rect.x, line + rect.x + rect.width);
    }
    return pixels;
}

// A click inside gives the focus; where the pointer is inside already, the
// click goes there, so that no move comes of it.
bool GnomeDesktop::waitForFocus(long pid, int timeoutMs)
{
    Rect now;
    if (!waitUntil([&] { return !(now = window(pid)).isEmpty(); }, timeoutMs))
        return false;
    XDriver *server = liveX();
    const XDriver::Window id = server ? server->findWindow(pid) : 0;
    if (id && server->hasFocus(id))
        return true;
    if (pointerX < now.x || pointerX >= now.x + now.width || pointerY < now.y
        || pointerY >= now.y + now.height)
        movePointer(now.x + now.width / 2, now.y + now.height / 2);
    input->pressButton(1);
    input->releaseButton(1);
    return !id || waitUntil([&] { return liveX() && server->hasFocus(id); }, timeoutMs);
}

void GnomeDesktop::superDrag(unsigned button, int fromX, int fromY, int toX, int toY)
{
    movePointer(fromX, fromY);
    input->pressKey(XK_Super_L);
    input->pressButton(button);
    movePointer(toX, toY);
    input->releaseButton(button);
    input->releaseKey(XK_Super_L);
}

// From inside the bottom-right corner, which mutter resizes by the pointer's
// way. The pointer stops at the screen's edge: a window that would grow past
// it moves up and left first, as far as it must (mutter 48 places a new
// window lower than mutter 43 did).
void GnomeDesktop::resize(long pid, int newWidth, int newHeight)
{
    if (platform == Platform::Xwayland) {
        XDriver *server = liveX();
        if (const XDriver::Window id = server ? server->findWindow(pid) : 0)
            server->requestSize(id, newWidth, newHeight);
        return;
    }
    Rect now = window(pid);
    if (now.isEmpty())
        return;
    const int margin = 10;
    const int toX = std::max(0, std::min(now.x, width - newWidth - margin));
    const int toY = std::max(margin, std::min(now.y, height - newHeight - margin));
    if (toX != now.x || toY != now.y) {
        moveWindow(pid, toX, toY);
        waitUntil(
            [&] {
                now = window(pid);
                return now.x == toX && now.y == toY;
            },
            20000);
        if (now.isEmpty())
            return;
    }
    const int fromX = now.x + now.width - 5, fromY = now.y + now.height - 5;
    superDrag(2, fromX, fromY, fromX + newWidth - now.width, fromY + newHeight - now.height);
}

// By the title bar, where the program sees no pointer; the inside goes to
// x, y.
void GnomeDesktop::moveWindow(long pid, int newX, int newY)
{
    if (platform == Platform::Xwayland) {
        XDriver *server = liveX();
        if (const XDriver::Window id = server ? server->findWindow(pid) : 0)
            server->requestPosition(id, newX, newY);
        return;
    }
    const Rect now = window(pid);
    if (now.isEmpty())
        return;
    const int fromX = now.x + now.width / 2, fromY = now.y - 10;
    superDrag(1, fromX, fromY, fromX + newX - now.x, fromY + newY - now.y);
}

void GnomeDesktop::close(long)
{
    input->pressKey(XK_Alt_L);
    input->pressKey(XK_F4);
    input->releaseKey(XK_F4);
    input->releaseKey(XK_Alt_L);
}
