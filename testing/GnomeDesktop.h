#ifndef GNOMEDESKTOP_H
#define GNOMEDESKTOP_H

#include "Desktop.h"
#include "MutterRemoteDesktop.h"
#include "PipeWireCapture.h"
#include "Program.h"
#include "SessionBus.h"
#include "XDriver.h"

#include <memory>

// GNOME's compositor as a GNOME session runs it, headless: mutter with a
// virtual monitor, its own session bus, PipeWire and WirePlumber, its
// clients native on Wayland (the toolkit drawing their title bars) or on its
// Xwayland (mutter framing them). Input and pixels go through mutter's
// remote desktop and screen cast, as a screen sharing program's do. Plain
// mutter tells no window's place, so the window's inside is found from the
// screen's pixels: the only ones of the program's colours (red and black)
// against mutter's own background and title bars; an X11 window's, from the
// X server. The close is the user's Alt+F4; on Wayland the resizes and moves
// are the user's too, Super with the middle button dragging a corner and
// with the left button dragging the title bar, and on X11 the requests that
// a pager sends the window manager.
class GnomeDesktop : public Desktop
{
public:
    enum class Platform { Wayland, Xwayland };

    explicit GnomeDesktop(Platform platform);
    ~GnomeDesktop() override;

    std::string name() const override;
    bool isRunning() const override { return running; }
    // mutter ends on a fault in its own X11 code now and then, and Xwayland
    // with it.
    bool hasCrashed() override { return running && mutter.hasExited(); }
    Rect screen() const override { return {0, 0, width, height}; }
    std::string xDisplay() const override { return xDisplayName; }
    std::vector<std::string> client(Program &program,
                                    const std::vector<std::string> &argv) const override;

    Rect window(long pid) override;
    std::string title(long pid) override;
    std::vector<uint32_t> capture(const Rect &rect) override;

    void movePointer(int px, int py) override
    {
        pointerX = px;
        pointerY = py;
        input->movePointer(px, py);
    }
    void pressButton(unsigned button) override { input->pressButton(button); }
    void releaseButton(unsigned button) override { input->releaseButton(button); }
    void pressKey(unsigned long keysym) override { input->pressKey(keysym); }
    void releaseKey(unsigned long keysym) override { input->releaseKey(keysym); }

    // The remote desktop has no round trip to the program: the lines tell.
    bool waitForInput(long, int) override { return false; }
    bool answersInput() const override { return false; }
    // mutter gives only the first new window the focus: the user clicks it.
    bool waitForFocus(long pid, int timeoutMs) override;

    void resize(long pid, int width, int height) override;
    void moveWindow(long pid, int x, int y) override;
    void close(long pid) override;

    bool framesWindows() const override { return true; }
    bool movesOnEnter() const override { return platform != Platform::Wayland; }
    bool readsTitles() const override { return platform != Platform::Wayland; }

private:
    bool start();
    // The X connection while Xwayland lives.
    XDriver *liveX();
    void setSessionEnvironment(Program &program) const;
    // Drags with the button held and Super down, as mutter's own window moves
    // and resizes go.
    void superDrag(unsigned button, int fromX, int fromY, int toX, int toY);

    static const int width = 1920, height = 1200;

    Platform platform;
    bool running = false;
    std::string dir;
    std::string waylandSocket;
    std::string xDisplayName;
    std::string xAuthority;
    std::unique_ptr<SessionBus> bus;
    Program pipewire;
    Program wireplumber;
    Program mutter;
    std::unique_ptr<MutterRemoteDesktop> input;
    std::unique_ptr<PipeWireCapture> frames;
    std::unique_ptr<XDriver> x;
    uint32_t background = 0;
    int pointerX = 0, pointerY = 0;
    // The window found in the newest frame, which frame that was, for which
    // program, and whether a frame without a window has come since that
    // program was first asked for.
    Rect found;
    long foundIn = -1;
    long foundFor = -1;
    bool cleared = false;
};

#endif
