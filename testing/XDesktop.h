#ifndef XDESKTOP_H
#define XDESKTOP_H

#include "Desktop.h"
#include "VirtualDisplay.h"
#include "XDriver.h"

#include <cstdint>
#include <map>
#include <memory>

// A private Xvfb at a colour depth, with openbox or with no window manager:
// input through XTEST, pixels from the root window. The window commands go
// through the window manager, as the user's do; without one, to the window
// itself, as the program's own would.
class XDesktop : public Desktop
{
public:
    struct Options
    {
        int depth = 24;
        bool windowManager = true;
        // The screen where no window is, 0xRRGGBB.
        uint32_t background = 0x000000;
    };

    XDesktop(const Options &options, const Facts &facts);

    std::string name() const override;
    bool isRunning() const override { return x && x->isOpen(); }
    std::string xDisplay() const override { return display->name(); }
    std::vector<std::string> client(Program &program,
                                    const std::vector<std::string> &argv) const override;

    Rect window(long pid) override;
    std::string title(long pid) override;
    std::vector<uint32_t> capture(const Rect &rect) override { return x->capture(rect); }
    bool showsFrameAt(long pid, int px, int py) override;

    Input &input() override { return *x; }

    bool waitForInput(long pid, int timeoutMs) override;
    bool waitForFocus(long pid, int timeoutMs) override;

    void resize(long pid, int width, int height) override;
    void moveWindow(long pid, int px, int py) override;
    void close(long pid) override;

    // Ends the X server under everything that runs on it; our own
    // connection goes first, and nothing else may be asked of it then.
    void killServer();

private:
    // pid's viewable window, or 0.
    XDriver::Window windowOf(long pid);
    // The one found last, or else windowOf(pid).
    XDriver::Window knownWindowOf(long pid);
    // Calls viaManager on pid's window where there is a window manager, else
    // direct.
    template <typename... Args>
    void command(long pid, void (XDriver::*viaManager)(XDriver::Window, Args...),
                 void (XDriver::*direct)(XDriver::Window, Args...), Args... args);

    Options options;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<XDriver> x;
    std::map<long, XDriver::Window> windows;
};

#endif
