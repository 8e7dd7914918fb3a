#ifndef SWAYDESKTOP_H
#define SWAYDESKTOP_H

#include "Desktop.h"
#include "SwayDisplay.h"

#include <memory>

// A headless sway with a blue background: its clients native on Wayland, or
// on its Xwayland, input through a VNC server's virtual pointer and keyboard,
// pixels from the compositor (grim).
class SwayDesktop : public Desktop
{
public:
    enum class Platform { Wayland, Xwayland };

    explicit SwayDesktop(Platform platform);

    std::string name() const override;
    bool isRunning() const override { return sway->isRunning(); }
    bool hasCrashed() override { return sway->hasCrashed(); }
    Rect screen() const override { return {0, 0, sway->width(), sway->height()}; }
    std::string xDisplay() const override { return sway->xDisplay(); }
    std::vector<std::string> client(Program &program,
                                    const std::vector<std::string> &argv) const override;

    Rect window(long pid) override { return sway->window(pid); }
    std::string title(long pid) override { return sway->title(pid); }
    std::vector<uint32_t> capture(const Rect &rect) override { return sway->capture(rect); }
    bool showsFrameAt(long pid, int x, int y) override;

    void movePointer(int x, int y) override { sway->input().movePointer(x, y); }
    void pressButton(unsigned button) override { sway->input().pressButton(button); }
    void releaseButton(unsigned button) override { sway->input().releaseButton(button); }
    void pressKey(unsigned long keysym) override { sway->input().pressKey(keysym); }
    void releaseKey(unsigned long keysym) override { sway->input().releaseKey(keysym); }

    // VNC has no round trip to the program: the printed lines tell.
    bool waitForInput(long, int) override { return false; }
    bool answersInput() const override { return false; }
    // Nor a round trip to the server: a short pause lets it keep up.
    void syncInput() override;
    // A new window has the focus.
    bool waitForFocus(long, int) override { return true; }

    void resize(long pid, int width, int height) override { sway->resize(pid, width, height); }
    void moveWindow(long pid, int x, int y) override { sway->move(pid, x, y); }
    void close(long pid) override { sway->close(pid); }

    bool framesWindows() const override { return false; }
    bool movesOnEnter() const override { return platform != Platform::Wayland; }

private:
    Platform platform;
    std::unique_ptr<SwayDisplay> sway;
};

#endif
