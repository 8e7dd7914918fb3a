#ifndef KDEDESKTOP_H
#define KDEDESKTOP_H

#include "Desktop.h"
#include "KWinFakeInput.h"
#include "KWinWindows.h"
#include "Program.h"
#include "SessionBus.h"
#include "VirtualDisplay.h"
#include "XDriver.h"

#include <memory>

// KDE Plasma's compositor, headless: KWin with its own session bus and
// Xwayland, Breeze's title bars around every window, a blue background
// (swaybg), its clients native on Wayland or on its Xwayland. Its one output
// is a window filling a private Xvfb, whose screen gives the pixels: KWin 6
// without a GPU draws with QPainter, which has no screenshot service. Input
// goes through KWin's fake input, and the windows' places, resizes, moves and
// closes through its scripting, as the user's window commands do.
class KdeDesktop : public Desktop
{
public:
    enum class Platform { Wayland, Xwayland };

    explicit KdeDesktop(Platform platform);
    ~KdeDesktop() override;

    std::string name() const override;
    bool isRunning() const override { return running; }
    bool hasCrashed() override { return running && kwin.hasExited(); }
    Rect screen() const override { return {0, 0, width, height}; }
    std::string xDisplay() const override { return xDisplayName; }
    std::vector<std::string> client(Program &program,
                                    const std::vector<std::string> &argv) const override;

    Rect window(long pid) override;
    std::string title(long pid) override { return windows->caption(pid); }
    std::vector<uint32_t> capture(const Rect &rect) override;

    void movePointer(int x, int y) override { input.movePointer(x, y); }
    void pressButton(unsigned button) override { input.pressButton(button); }
    void releaseButton(unsigned button) override { input.releaseButton(button); }
    void pressKey(unsigned long keysym) override { input.pressKey(keysym); }
    void releaseKey(unsigned long keysym) override { input.releaseKey(keysym); }

    // Fake input has no round trip to the program: the lines tell.
    bool waitForInput(long, int) override { return false; }
    bool answersInput() const override { return false; }
    // KWin gives a new window the focus.
    bool waitForFocus(long, int) override { return true; }

    void resize(long pid, int width, int height) override;
    void moveWindow(long pid, int newX, int newY) override;
    void close(long pid) override;

    bool framesWindows() const override { return true; }
    bool movesOnEnter() const override { return platform != Platform::Wayland; }

private:
    bool start();
    void setSessionEnvironment(Program &program) const;

    static const int width = 1920, height = 1200;

    Platform platform;
    bool running = false;
    std::string dir;
    std::string xDisplayName;
    std::string xAuthority;
    std::unique_ptr<SessionBus> bus;
    // The X server that KWin's output is a window on, and its screen.
    VirtualDisplay host{VirtualDisplay::Manager::None,
                        std::to_string(width) + 'x' + std::to_string(height) + "x24"};
    std::unique_ptr<XDriver> hostScreen;
    Program kwin;
    KWinFakeInput input;
    std::unique_ptr<KWinWindows> windows;
    // On Xwayland, the inside of a window is the X server's to tell.
    std::unique_ptr<XDriver> x;
};

#endif
