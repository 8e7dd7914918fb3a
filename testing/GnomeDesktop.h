#ifndef GNOMEDESKTOP_H
#define GNOMEDESKTOP_H

#include "CompositorDesktop.h"
#include "MutterRemoteDesktop.h"
#include "PipeWireCapture.h"
#include "StreamMetadata.h"
#include "SuperDrag.h"
#include "WindowFinder.h"

#include <memory>

// GNOME's compositor as a GNOME session runs it, headless: mutter with a
// virtual monitor, its own session bus, PipeWire and WirePlumber, its
// clients native on Wayland (the toolkit drawing their title bars) or on its
// Xwayland (mutter framing them). Input and pixels go through mutter's
// remote desktop and screen cast, as a screen sharing program's do. Plain
// mutter tells no window's place: on Wayland the window is found from the
// screen's pixels (WindowFinder) and resized and moved by the user's
// Super-drags (SuperDrag); on X11 the X server tells its place, and the
// requests that a pager sends the window manager resize and move it. (The
// window list is gnome-shell's, and plain mutter's ids of windows are
// random.) mutter's word on a Wayland window comes as it takes the focus:
// its screen cast of the focused window tells the window's size, and the
// pointer's place in it tells where it is, so the window found by its
// pixels is the one that took the click. The close is the user's Alt+F4,
// once a click has given the window the focus. Its monitor may take a
// scale, fractional too.
class GnomeDesktop : public CompositorDesktop
{
public:
    explicit GnomeDesktop(const Facts &facts);
    ~GnomeDesktop() override;

    Rect window(long pid) override;
    // On Wayland, a window is known by its pixels alone.
    bool waitUntilClear(int timeoutMs) override;
    std::string title(long pid) override { return xTitle(pid); }
    std::vector<uint32_t> capture(const Rect &rect) override;
    // Also why the start failed, if it did, the screen cast's newest frame
    // and its age, what mutter said of the window when it took the focus,
    // and what it says of the focused window now.
    std::string logTails(int lines) const override;

    Input &input() override { return *remote; }
    // mutter gives only the first new window the focus: the user clicks it.
    bool waitForFocus(long pid, int timeoutMs) override;

    void resize(long pid, int width, int height) override;
    void moveWindow(long pid, int x, int y) override;
    void close(long pid) override;

private:
    bool start();
    bool startMutter();
    // Where mutter reads its monitor's scale: a fractional one is an
    // experimental feature of its settings, and the scale is the monitor
    // configuration's that GNOME's display settings save.
    bool writeScaleSettings(const std::string &configDir) const;
    SuperDrag dragging(long pid);
    // What mutter's cast of the focused window tells, within timeoutMs: its
    // size, and where the pointer is in it.
    StreamMetadata::Reading focusedWindow(int timeoutMs, std::string &refused) const;
    // Whether mutter's focused window holds inside, the window found by its
    // pixels, by the pointer's place in both; says what it saw in heldBy.
    bool holdsFocusedWindow(const Rect &inside, int timeoutMs);

    Program pipewire;
    Program wireplumber;
    std::unique_ptr<MutterRemoteDesktop> remote;
    std::unique_ptr<PipeWireCapture> frames;
    WindowFinder finder;
    std::string unstarted;
    // The window that mutter has been seen to hold, and what it said of it.
    long heldPid = 0;
    std::string heldBy;
};

#endif
