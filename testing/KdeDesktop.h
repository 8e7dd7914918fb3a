#ifndef KDEDESKTOP_H
#define KDEDESKTOP_H

#include "CompositorDesktop.h"
#include "KWinFakeInput.h"
#include "KWinWindows.h"
#include "VirtualDisplay.h"

#include <memory>

// KDE Plasma's compositor, headless: KWin with its own session bus and
// Xwayland, Breeze's title bars around every window, a blue background
// (swaybg), its clients native on Wayland or on its Xwayland. Its one output
// is a window filling a private Xvfb, whose screen gives the pixels: KWin 6
// without a GPU draws with QPainter, which has no screenshot service. Input
// goes through KWin's fake input, and the windows' places, resizes, moves and
// closes through its scripting, as the user's window commands do. Its output
// may take a scale, fractional too.
class KdeDesktop : public CompositorDesktop
{
public:
    explicit KdeDesktop(const Facts &facts);
    ~KdeDesktop() override;

    Rect window(long pid) override;
    std::string title(long pid) override { return windows->caption(pid); }
    std::vector<uint32_t> capture(const Rect &rect) override;
    // At a fractional scale, KWin may place a window's surface between
    // screen pixels: its borders are whole screen pixels, its title bar not.
    bool onWholePixels(long pid) override;

    Input &input() override { return fakeInput; }
    // On Wayland, from the surface's place in KWin's own window pixels, which
    // may lie between two screen pixels.
    void movePointerOver(long pid, const Rect &window, int x, int y) override;
    // As movePointerOver() places the pointer.
    void touchOver(long pid, const Rect &window, Touch touch, unsigned finger, int x,
                   int y) override;

    void resize(long pid, int width, int height) override;
    void moveWindow(long pid, int x, int y) override;
    void close(long pid) override;

private:
    bool start();
    bool writeOutputConfiguration(const std::string &configDir) const;

    // The X server that KWin's output is a window on, and its screen.
    VirtualDisplay host{VirtualDisplay::Manager::None,
                        std::to_string(screen().width) + 'x' + std::to_string(screen().height)
                            + "x24"};
    std::unique_ptr<XDriver> hostScreen;
    KWinFakeInput fakeInput{outputScale};
    std::unique_ptr<KWinWindows> windows;
};

#endif
