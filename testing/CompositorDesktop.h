#ifndef COMPOSITORDESKTOP_H
#define COMPOSITORDESKTOP_H

#include "Desktop.h"
#include "Program.h"
#include "SessionBus.h"
#include "TemporaryFolder.h"
#include "XDriver.h"

#include <functional>
#include <memory>

// What the headless Wayland compositors' sessions share: a screen,
// a folder of the session's own for its sockets and logs (its
// XDG_RUNTIME_DIR and HOME), maybe a session bus, the environment its
// processes get, and its clients native on Wayland or on its Xwayland.
class CompositorDesktop : public Desktop
{
public:
    enum class Platform { Wayland, Xwayland };

    std::string name() const override;
    bool isRunning() const override { return running; }
    // A compositor ends on a fault of its own now and then, and Xwayland
    // with it.
    bool hasCrashed() override { return running && compositor.hasExited(); }
    std::string xDisplay() const override { return xDisplayName; }
    std::vector<std::string> client(Program &program,
                                    const std::vector<std::string> &argv) const override;

    // Kills, as a crash ends it, what its clients draw on: the compositor on
    // native Wayland, its Xwayland on Xwayland. The desktop is of no more
    // use then.
    void killDisplay();
    // The compositor's, the bus's and the screen cast's logs, each in the
    // session's folder; Xwayland's lines are in its compositor's.
    std::string logTails(int lines) const override;

protected:
    // compositorName as messages give it, such as "headless sway", and
    // desktopName as XDG_CURRENT_DESKTOP gives it, or empty; its output of
    // the facts' size and scale, its clients on Wayland where they say
    // WaylandClients, else on Xwayland.
    CompositorDesktop(const std::string &compositorName, const std::string &desktopName,
                      const Facts &facts);
    ~CompositorDesktop() override;

    // A session bus of its own; false when it does not start.
    bool startBus();
    // The session's environment, for the compositor, its servers and its
    // clients.
    void setSessionEnvironment(Program &program) const;
    // Xwayland's display and the cookie that it lets in, if any; no display
    // until it is known.
    struct Xwayland
    {
        std::string display;
        std::string authority;
    };
    // Starts the compositor's command line in the session's environment,
    // free of an outer display's, its errors in logName in the session's
    // folder. True once isUp holds and then xwayland tells the display,
    // within timeoutMs; false when not by then, as when the compositor has
    // ended. Without xwayland, the display is what announceXwayland's
    // command writes.
    bool startSession(const std::vector<std::string> &command, const std::string &logName,
                      int timeoutMs, const std::function<bool()> &isUp,
                      const std::function<Xwayland()> &xwayland = nullptr);
    // A shell command for the compositor to run as a client of its
    // Xwayland: it writes what print prints, the display on one line and
    // maybe the cookie on the next, to the session's folder, in one piece.
    std::string announceXwayland(const std::string &print) const;
    // This process's own connection to Xwayland, which tells an X11 window's
    // place and title; false when it cannot connect.
    bool connectX();
    // That connection while Xwayland lives, or null.
    XDriver *liveX();
    // pid's X11 window and that connection; id 0 when there is none, or once
    // Xwayland has gone.
    struct XWindow
    {
        XDriver *server = nullptr;
        XDriver::Window id = 0;
    };
    XWindow xWindowOf(long pid);
    // A rectangle in window pixels, the compositor's own units, which may be
    // fractional, on the screen: each edge at the nearest screen pixel, as
    // the compositor scales a window's place and size.
    Rect screenRect(double x, double y, double width, double height) const;
    // A length on the screen in window pixels.
    int inWindowPixels(int screenPixels) const;
    // Its inside and title; empty when there is none.
    Rect xWindow(long pid);
    std::string xTitle(long pid);
    // Ends the compositor, and Xwayland with it; a session whose servers
    // must outlive it calls this first.
    void stop();

    // Its output's size in window pixels.
    const int width, height;
    const Platform platform;
    const double outputScale;
    TemporaryFolder folder;
    std::unique_ptr<SessionBus> bus;
    std::string waylandSocket = "wayland-0";
    Program compositor;
    bool running = false;

private:
    std::string compositorName;
    std::string desktopName;
    std::string xDisplayName;
    std::string xAuthority;
    std::unique_ptr<XDriver> x;
};

#endif
