#ifndef GNOMEDESKTOP_H
#define GNOMEDESKTOP_H

#include "CompositorDesktop.h"
#include "MutterRemoteDesktop.h"
#include "PipeWireCapture.h"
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
// window list is gnome-shell's; plain mutter's ids of windows are random,
// and its screen cast of one window records the focused one, in a stream
// the size of the monitor that tells no place.) The close is the user's
// Alt+F4, once a click has given the window the focus. Its monitor may take
// a scale, fractional too.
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
    // and its age, and what mutter says of the focused window.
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

    Program pipewire;
    Program wireplumber;
    std::unique_ptr<MutterRemoteDesktop> remote;
    std::unique_ptr<PipeWireCapture> frames;
    WindowFinder finder;
    std::string unstarted;
};

#endif
