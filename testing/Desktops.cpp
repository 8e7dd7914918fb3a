#include "Desktops.h"

#include "GnomeDesktop.h"
#ifdef GLTRIANGLE_KDE
#include "KdeDesktop.h"
#endif
#include "SwayDesktop.h"
#include "XDesktop.h"

#include <functional>

namespace {
using Cap = Desktop::Capability;
using Platform = CompositorDesktop::Platform;
using Maker = std::function<std::unique_ptr<Desktop>(const Desktop::Facts &)>;

// A desktop by the name a test entry gives, what starts it, and what it
// shows and proves: an X server of these options, or a compositor.
struct XRow
{
    std::string name;
    XDesktop::Options options;
    Desktop::Facts facts;
};

struct CompositorRow
{
    std::string name;
    Maker make;
    Desktop::Facts facts;
};

template <typename Compositor> Maker compositor(Platform platform)
{
    return
        [=](const Desktop::Facts &facts) { return std::make_unique<Compositor>(platform, facts); };
}

// An X server answers a ping once the window has taken the events before
// it; openbox frames the windows, and without it a resize is the server's
// own, done at once.
const Desktop::Capabilities x11Common = {Cap::ReadsTitles, Cap::MovesOnEnter, Cap::AnswersInput,
                                         Cap::PlacesLateResizesAsItSays, Cap::ClosesManyInARow};
const Desktop::Capabilities openbox = x11Common | Cap::FramesWindows;
const Desktop::Capabilities noWindowManager = x11Common | Cap::ResizesAtOnce;
// The compositors tell their clients the scale, and the move that enters a
// window reaches a native Wayland client as an enter event only.
//
// sway's windows float without borders, and sway (1.7 at least) draws a
// growing window at its old place for good, though it says it is centred,
// when the window's frame answers come late.
const Desktop::Capabilities swayWayland
    = {Cap::ReadsTitles, Cap::ClosesManyInARow, Cap::TellsScale};
const Desktop::Capabilities swayXwayland = swayWayland | Cap::MovesOnEnter;
// mutter frames an X11 window, and the toolkit a Wayland one, whose title
// mutter keeps to itself. mutter may keep the move that enters a window it
// is still mapping, which then never reaches the program, on Xwayland too;
// and it ends now and then as it closes an X11 window: twenty in a row
// mostly end it.
const Desktop::Capabilities gnomeWayland
    = {Cap::FramesWindows, Cap::PlacesLateResizesAsItSays, Cap::ClosesManyInARow, Cap::TellsScale};
const Desktop::Capabilities gnomeXwayland
    = {Cap::ReadsTitles, Cap::FramesWindows, Cap::PlacesLateResizesAsItSays, Cap::TellsScale};
// KWin frames every window, with Breeze's title bars.
const Desktop::Capabilities kdeWayland
    = {Cap::ReadsTitles, Cap::FramesWindows, Cap::PlacesLateResizesAsItSays, Cap::ClosesManyInARow,
       Cap::TellsScale};
const Desktop::Capabilities kdeXwayland = kdeWayland | Cap::MovesOnEnter;

// The X servers' screen is 2560x1600 window pixels. Fractional scales are
// where the toolkit's buffer is the window's size times the scale rounded.
const std::vector<XRow> &x11Desktops()
{
    static const std::vector<XRow> all = {
        {"x11-depth24", {24, true}, {2560, 1600, 1, openbox}},
        {"x11-depth16", {16, true}, {2560, 1600, 1, openbox}},
        {"x11-depth30", {30, true}, {2560, 1600, 1, openbox}},
        {"x11-scale2", {24, true}, {2560, 1600, 2, openbox}},
        {"x11-scale1.25", {24, true}, {2560, 1600, 1.25, openbox}},
        {"x11-scale1.5", {24, true}, {2560, 1600, 1.5, openbox}},
        {"x11-no-wm", {24, false}, {2560, 1600, 1, noWindowManager}},
    };
    return all;
}

// The compositors' screen is 1920x1200 window pixels, as a laptop's screen
// that is scaled for its density; at a fractional scale the toolkit draws
// through the compositor's fractional-scale protocol where it has it.
const std::vector<CompositorRow> &compositorDesktops()
{
    static const std::vector<CompositorRow> all = {
        {"wayland", compositor<SwayDesktop>(Platform::Wayland), {1920, 1200, 1, swayWayland}},
        {"xwayland", compositor<SwayDesktop>(Platform::Xwayland), {1920, 1200, 1, swayXwayland}},
        {"wayland-scale1.25",
         compositor<SwayDesktop>(Platform::Wayland),
         {1920, 1200, 1.25, swayWayland}},
        {"wayland-scale1.5",
         compositor<SwayDesktop>(Platform::Wayland),
         {1920, 1200, 1.5, swayWayland}},
        {"gnome-wayland",
         compositor<GnomeDesktop>(Platform::Wayland),
         {1920, 1200, 1, gnomeWayland}},
        {"gnome-xwayland",
         compositor<GnomeDesktop>(Platform::Xwayland),
         {1920, 1200, 1, gnomeXwayland}},
        {"gnome-wayland-scale1.25",
         compositor<GnomeDesktop>(Platform::Wayland),
         {1920, 1200, 1.25, gnomeWayland}},
#ifdef GLTRIANGLE_KDE
        {"kde-wayland", compositor<KdeDesktop>(Platform::Wayland), {1920, 1200, 1, kdeWayland}},
        {"kde-xwayland", compositor<KdeDesktop>(Platform::Xwayland), {1920, 1200, 1, kdeXwayland}},
        {"kde-wayland-scale1.25",
         compositor<KdeDesktop>(Platform::Wayland),
         {1920, 1200, 1.25, kdeWayland}},
#endif
    };
    return all;
}

template <typename Row> const Row *find(const std::vector<Row> &rows, const std::string &name)
{
    for (const Row &row : rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}
}

std::unique_ptr<XDesktop> makeXDesktop(const std::string &name, uint32_t background)
{
    const XRow *row = find(x11Desktops(), name);
    if (!row)
        return nullptr;
    XDesktop::Options options = row->options;
    options.background = background;
    return std::make_unique<XDesktop>(options, row->facts);
}

std::unique_ptr<Desktop> makeDesktop(const std::string &name)
{
    if (std::unique_ptr<Desktop> x11 = makeXDesktop(name))
        return x11;
    const CompositorRow *row = find(compositorDesktops(), name);
    return row ? row->make(row->facts) : nullptr;
}

std::vector<std::string> desktopNames()
{
    std::vector<std::string> names;
    for (const XRow &row : x11Desktops())
        names.push_back(row.name);
    for (const CompositorRow &row : compositorDesktops())
        names.push_back(row.name);
    return names;
}
