#include "Desktops.h"

#ifdef GLTRIANGLE_GNOME
#include "GnomeDesktop.h"
#endif
#ifdef GLTRIANGLE_KDE
#include "KdeDesktop.h"
#endif
#include "SwayDesktop.h"
#include "XDesktop.h"

namespace {
using Cap = Desktop::Capability;
using Maker = std::unique_ptr<Desktop> (*)(const Desktop::Facts &);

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

template <typename Compositor> std::unique_ptr<Desktop> start(const Desktop::Facts &facts)
{
    return std::make_unique<Compositor>(facts);
}

// An X server answers a ping once the window has taken the events before
// it; openbox frames the windows, and without it a resize is the server's
// own, done at once.
const Desktop::Capabilities x11 = {Cap::ReadsTitles, Cap::MovesOnEnter, Cap::AnswersInput,
                                   Cap::PlacesLateResizesAsItSays, Cap::ClosesManyInARow};
const Desktop::Capabilities openbox = x11 | Cap::FramesWindows;
const Desktop::Capabilities noWindowManager = x11 | Cap::ResizesAtOnce;
// The compositors tell their clients the scale, and the move that enters a
// window reaches a native Wayland client as an enter event only.
//
// sway's windows float without borders, and sway (1.7 at least) draws a
// growing window at its old place for good, though it says it is centred,
// when the window's frame answers come late.
const Desktop::Capabilities sway = {Cap::ReadsTitles, Cap::ClosesManyInARow, Cap::TellsScale};
const Desktop::Capabilities swayWayland = sway | Cap::WaylandClients;
const Desktop::Capabilities swayXwayland = sway | Cap::MovesOnEnter;
// mutter frames an X11 window, and the toolkit a Wayland one, whose title
// mutter keeps to itself. mutter may keep the move that enters a window it
// is still mapping, which then never reaches the program, on Xwayland too;
// and it ends now and then as it closes an X11 window: twenty in a row
// mostly end it. Its remote desktop has a touch screen.
const Desktop::Capabilities gnome
    = {Cap::FramesWindows, Cap::PlacesLateResizesAsItSays, Cap::TellsScale, Cap::Touches};
const Desktop::Capabilities gnomeWayland = gnome | Cap::WaylandClients | Cap::ClosesManyInARow;
const Desktop::Capabilities gnomeXwayland = gnome | Cap::ReadsTitles;
// KWin frames every window, with Breeze's title bars; its fake input has a
// touch screen.
const Desktop::Capabilities kde
    = {Cap::ReadsTitles,      Cap::FramesWindows, Cap::PlacesLateResizesAsItSays,
       Cap::ClosesManyInARow, Cap::TellsScale,    Cap::Touches};
const Desktop::Capabilities kdeWayland = kde | Cap::WaylandClients;
const Desktop::Capabilities kdeXwayland = kde | Cap::MovesOnEnter;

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
        {"wayland", start<SwayDesktop>, {1920, 1200, 1, swayWayland}},
        {"xwayland", start<SwayDesktop>, {1920, 1200, 1, swayXwayland}},
        {"wayland-scale1.25", start<SwayDesktop>, {1920, 1200, 1.25, swayWayland}},
        {"wayland-scale1.5", start<SwayDesktop>, {1920, 1200, 1.5, swayWayland}},
#ifdef GLTRIANGLE_GNOME
        {"gnome-wayland", start<GnomeDesktop>, {1920, 1200, 1, gnomeWayland}},
        {"gnome-xwayland", start<GnomeDesktop>, {1920, 1200, 1, gnomeXwayland}},
        {"gnome-wayland-scale1.25", start<GnomeDesktop>, {1920, 1200, 1.25, gnomeWayland}},
#endif
#ifdef GLTRIANGLE_KDE
        {"kde-wayland", start<KdeDesktop>, {1920, 1200, 1, kdeWayland}},
        {"kde-xwayland", start<KdeDesktop>, {1920, 1200, 1, kdeXwayland}},
        {"kde-wayland-scale1.25", start<KdeDesktop>, {1920, 1200, 1.25, kdeWayland}},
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
