#include "GnomeDesktop.h"

#include "MutterWindowCast.h"
#include "UnixSocket.h"
#include "Wait.h"

#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {
// Whether the X server of display, such as ":3", answers a client's first
// request, to refuse it or not, within timeoutMs. Xwayland takes in no
// client before its start is done, and Xlib would wait for it for ever.
bool answersX(const std::string &display, int timeoutMs)
{
    const int fd = connectUnixSocket("/tmp/.X11-unix/X" + display.substr(1));
    if (fd < 0)
        return false;
    // Least significant byte first, protocol 11.0, no cookie.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pollfd answer = {fd, POLLIN, 0};
    const bool answered = write(fd, setup, sizeof setup) == ssize_t(sizeof setup)
        && poll(&answer, 1, timeoutMs) == 1;
    close(fd);
    return answered;
}

std::string placeOf(const Rect &rect)
{
    return std::to_string(rect.width) + 'x' + std::to_string(rect.height) + " at "
        + std::to_string(rect.x) + ',' + std::to_string(rect.y);
}

// What mutter's cast of a window told of it.
std::string sizeAndPointer(const StreamMetadata::Reading &seen)
{
    return std::to_string(seen.cropWidth) + 'x' + std::to_string(seen.cropHeight)
        + (seen.pointerOver ? ", the pointer over it at " + std::to_string(seen.pointerX) + ','
                   + std::to_string(seen.pointerY)
                            : ", the pointer not over it");
}
}

GnomeDesktop::GnomeDesktop(const Facts &facts)
    : CompositorDesktop("GNOME (headless mutter)", "GNOME", facts)
{
    running = start();
}

GnomeDesktop::~GnomeDesktop()
{
    frames.reset();
    remote.reset();
    // mutter goes before the servers it uses.
    stop();
}

bool GnomeDesktop::start()
{
    const std::string dir = folder.path();
    if (dir.empty() || !startBus())
        return false;
    setSessionEnvironment(pipewire);
    pipewire.setErrorFile(dir + "/pipewire.log");
    if (!pipewire.start({"/usr/bin/pipewire"})
        || !waitUntil([&] { return folder.has("pipewire-0"); }, 20000))
        return false;
    // WirePlumber connects to PipeWire's socket at once.
    setSessionEnvironment(wireplumber);
    wireplumber.setErrorFile(dir + "/wireplumber.log");
    if (!wireplumber.start({"/usr/bin/wireplumber"}) || !startMutter())
        return false;

    remote = std::make_unique<MutterRemoteDesktop>(bus->connection());
    if (!remote->start("Meta-0") || !waitUntil([&] { return remote->node() != 0; }, 20000))
        return false;
    // mutter adds its virtual pointer, keyboard and touch screen to the seat
    // at their first events; a program started before them would see a seat
    // without them.
    const Rect whole = screen();
    remote->movePointer(whole.width - 1, whole.height - 1);
    remote->pressKey(XK_Shift_L);
    remote->releaseKey(XK_Shift_L);
    remote->touchDown(0, whole.width - 1, whole.height - 1);
    remote->touchUp(0);

    frames = std::make_unique<PipeWireCapture>();
    if (!frames->start(dir, remote->node(), whole.width, whole.height)
        || !waitUntil([&] { return frames->frames() > 0; }, 30000))
        return false;
    // The bare desktop: its colour is what the program's window is told from.
    if (WindowFinder::isContent(frames->newest().pixels[0]))
        return false;
    if (platform == Platform::Wayland)
        return true;
    // mutter 48's Xwayland may stay in its start for ever, asking mutter
    // for a roundtrip again and again; Xlib would wait on it as long.
    if (!answersX(xDisplay(), 30000)) {
        unstarted = "Xwayland on " + xDisplay() + " answered no client within 30 s";
        return false;
    }
    return connectX();
}

// Up once its Xwayland, its Wayland socket and its remote desktop are.
bool GnomeDesktop::startMutter()
{
    const std::string dir = folder.path();
    if (outputScale != 1) {
        if (!writeScaleSettings(dir + "/.config"))
            return false;
        compositor.setEnvironment("GSETTINGS_BACKEND", "keyfile");
    }
    const auto isUp = [&] {
        return folder.has(waylandSocket) && bus->hasOwner("org.gnome.Mutter.RemoteDesktop")
            && bus->hasOwner("org.gnome.Mutter.ScreenCast");
    };
    const std::regex announced("Using public X11 display (:[0-9]+)");
    const auto xwayland = [&] {
        Xwayland found;
        std::ifstream log(dir + "/mutter.log");
        const std::string text((std::istreambuf_iterator<char>(log)),
                               std::istreambuf_iterator<char>());
        std::smatch match;
        if (!std::regex_search(text, match, announced))
            return found;
        found.display = match[1];
        // mutter's Xwayland lets in the holders of its cookie only.
        for (const auto &entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
                found.authority = entry.path();
        }
        return found;
    };
    const Rect whole = screen();
    return startSession({"/usr/bin/mutter", "--headless", "--wayland", "--virtual-monitor",
                         std::to_string(whole.width) + 'x' + std::to_string(whole.height)},
                        "mutter.log", 30000, isUp, xwayland);
}

bool GnomeDesktop::writeScaleSettings(const std::string &configDir) const
{
    std::error_code failed;
    std::filesystem::create_directories(configDir + "/glib-2.0/settings", failed);
    std::ofstream settings(configDir + "/glib-2.0/settings/keyfile");
    settings << "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n";
    const Rect whole = screen();
    std::ofstream monitors(configDir + "/monitors.xml");
    monitors << "<monitors version=\"2\"><configuration><layoutmode>logical</layoutmode>"
                "<logicalmonitor><x>0</x><y>0</y><scale>"
             << outputScale
             << "</scale><primary>yes</primary><monitor><monitorspec><connector>Meta-0</connector>"
                "<vendor>MetaVendor</vendor><product>MetaVirtualMonitor</product>"
                "<serial>0x00</serial></monitorspec><mode><width>"
             << whole.width << "</width><height>" << whole.height
             << "</height><rate>60.000</rate></mode></monitor></logicalmonitor>"
                "</configuration></monitors>\n";
    return settings && monitors;
}

Rect GnomeDesktop::window(long pid)
{
    if (platform == Platform::Xwayland)
        return xWindow(pid);
    const Rect whole = screen();
    const PipeWireCapture::Frame frame = frames->newest();
    return finder.find(frame.number, frame.pixels, whole.width, whole.height);
}

bool GnomeDesktop::waitUntilClear(int timeoutMs)
{
    if (platform == Platform::Xwayland)
        return true;
    const Rect whole = screen();
    return waitUntil(
        [&] {
            const PipeWireCapture::Frame frame = frames->newest();
            return finder.clears(frame.number, frame.pixels, whole.width, whole.height);
        },
        timeoutMs);
}

std::vector<uint32_t> GnomeDesktop::capture(const Rect &rect)
{
    std::vector<uint32_t> pixels;
    if (!screen().contains(rect))
        return pixels;
    const std::vector<uint32_t> whole = frames->newest().pixels;
    const int stride = screen().width;
    pixels.reserve(size_t(rect.width) * size_t(rect.height));
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        const auto line = whole.begin() + ptrdiff_t(row) * stride;
        pixels.insert(pixels.end(), line + rect.x, line + rect.x + rect.width);
    }
    return pixels;
}

std::string GnomeDesktop::logTails(int lines) const
{
    std::string tails = CompositorDesktop::logTails(lines);
    if (!unstarted.empty())
        tails += "--- the start: " + unstarted + '\n';
    if (frames) {
        const PipeWireCapture::Frame frame = frames->newest();
        const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - frame.came);
        tails += "--- the screen cast: frame " + std::to_string(frame.number) + ", "
            + (frame.number ? std::to_string(age.count()) + " ms old" : "none yet") + '\n';
    }
    if (!heldBy.empty())
        tails += "--- as it took the focus, " + heldBy + '\n';
    if (remote) {
        std::string refused;
        const StreamMetadata::Reading now = focusedWindow(2000, refused);
        tails += "--- mutter's focused window now: "
            + (refused.empty() ? sizeAndPointer(now) : refused) + '\n';
    }
    return tails;
}

// A click inside gives the focus; where the pointer is inside already, the
// click goes there, so that no move comes of it.
//
// On Xwayland the keys that follow also wait, a moment at most, until mutter
// has taken in the window's user-time window. Qt makes that window at the
// window's first input, and mutter 43 selects its property changes as it
// reads the window's new _NET_WM_USER_TIME_WINDOW, with no trap for X errors
// (reload_net_wm_user_time_window): a program gone between the two, as
// one is whose first input is its close key on a busy machine, ends mutter
// with BadWindow on X_ChangeWindowAttributes. So an X11 window whose first
// input is still to come gets its click first, as a user gives it.
bool GnomeDesktop::waitForFocus(long pid, int timeoutMs)
{
    Rect now;
    if (!waitUntil([&] { return !(now = window(pid)).isEmpty(); }, timeoutMs))
        return false;
    const XWindow found = xWindowOf(pid);
    if (found.id && found.server->hasFocus(found.id)
        && found.server->userTimeWatched(found.id) == 1)
        return true;
    if (!now.contains({remote->pointerX(), remote->pointerY(), 1, 1}))
        remote->movePointer(now.x + now.width / 2, now.y + now.height / 2);
    remote->pressButton(1);
    remote->releaseButton(1);
    if (!found.id) {
        if (heldPid != pid && !holdsFocusedWindow(now, timeoutMs))
            return false;
        heldPid = pid;
        return true;
    }
    // Once the program answers the ping it has taken the click, and names
    // its user-time window if it has one.
    if (!waitUntil([&] { return liveX() && found.server->hasFocus(found.id); }, timeoutMs)
        || !liveX() || !found.server->ping(found.id, timeoutMs))
        return false;
    // mutter 43 watches it within moments; mutter 48 may not watch it at
    // all, and is not waited for long.
    waitUntil([&] { return liveX() && found.server->userTimeWatched(found.id) != 0; }, 1000);
    return true;
}

// A cast of its own, ended again: mutter sends its first picture at once,
// with the pointer's place in it.
StreamMetadata::Reading GnomeDesktop::focusedWindow(int timeoutMs, std::string &refused) const
{
    MutterWindowCast cast(bus->connection());
    StreamMetadata metadata;
    refused = cast.start().toStdString();
    if (!refused.empty())
        return {};
    if (!waitUntil([&] { return cast.node() != 0; }, timeoutMs)
        || !metadata.start(folder.path(), cast.node())) {
        refused = "its stream was not announced or not read";
        return {};
    }
    StreamMetadata::Reading seen;
    if (!waitUntil([&] { return (seen = metadata.newest()).pictures > 0; }, timeoutMs))
        refused = "no picture within " + std::to_string(timeoutMs) + " ms, "
            + std::to_string(seen.buffers) + " buffers";
    return seen;
}

// mutter gives the focus as its input thread hands it the click, which may
// be after the call that sent it: until then its focused window is none,
// or the one before. A new cast may also bring no buffer at all (1 in 800
// here, as if mutter dropped its first picture for want of a buffer), and
// an idle window sends no other: a cast without a picture gives way to a
// new one.
bool GnomeDesktop::holdsFocusedWindow(const Rect &inside, int timeoutMs)
{
    const int x = remote->pointerX();
    const int y = remote->pointerY();
    bool holds = false;
    waitUntil(
        [&] {
            std::string refused;
            const StreamMetadata::Reading seen = focusedWindow(2000, refused);
            const Rect held{x - seen.pointerX, y - seen.pointerY, seen.cropWidth, seen.cropHeight};
            if (!refused.empty())
                heldBy = "mutter's focused window: " + refused;
            else if (!seen.pointerOver)
                heldBy = "mutter's focused window was " + sizeAndPointer(seen) + ", the pointer at "
                    + std::to_string(x) + ',' + std::to_string(y);
            else
                heldBy = "mutter's focused window was " + placeOf(held) + ", the found window "
                    + placeOf(inside);
            holds = refused.empty() && seen.pointerOver && held.contains(inside);
            return holds;
        },
        timeoutMs);
    return holds;
}

SuperDrag GnomeDesktop::dragging(long pid)
{
    return SuperDrag(*remote, screen(), [this, pid] { return window(pid); });
}

void GnomeDesktop::resize(long pid, int newWidth, int newHeight)
{
    if (platform == Platform::Wayland)
        dragging(pid).resize(newWidth, newHeight);
    else if (const XWindow found = xWindowOf(pid); found.id)
        found.server->requestSize(found.id, newWidth, newHeight);
}

void GnomeDesktop::moveWindow(long pid, int x, int y)
{
    if (platform == Platform::Wayland)
        dragging(pid).move(x, y);
    else if (const XWindow found = xWindowOf(pid); found.id)
        found.server->requestPosition(found.id, x, y);
}

// Alt+F4 goes to the window that has the focus, which is pid's once it has
// taken the click that gives it.
void GnomeDesktop::close(long pid)
{
    waitForFocus(pid, 20000);
    remote->pressKey(XK_Alt_L);
    remote->pressKey(XK_F4);
    remote->releaseKey(XK_F4);
    remote->releaseKey(XK_Alt_L);
}
