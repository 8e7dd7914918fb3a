#ifndef XDRIVER_H
#define XDRIVER_H

#include "Input.h"
#include "Rect.h"

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

// Xlib's own header stays out: its macros clash with the toolkit's.
struct _XDisplay;

// Drives an X display the way a user does: real pointer and key events
// through XTEST, the screen read back from the root window.
class XDriver : public Input
{
public:
    // The display named, or the one in $DISPLAY.
    explicit XDriver(const std::string &name = std::string());
    ~XDriver();
    Q_DISABLE_COPY(XDriver)

    bool isOpen() const { return display != nullptr; }

    using Window = unsigned long;

    // The viewable window whose _NET_WM_PID is pid, or that pid's connection
    // made when it has no _NET_WM_PID; 0 when there is none.
    Window findWindow(long pid) const;
    // The top-level window at x, y on the screen, or 0.
    Window windowAt(int x, int y) const;
    // The window's inside, in root coordinates.
    Rect geometry(Window window) const;
    // The screen's pixels in rect, row by row, as 0xRRGGBB; empty when the
    // rect is not on the screen.
    std::vector<uint32_t> capture(const Rect &rect) const;
    // The screen where no window is, in one colour, 0xRRGGBB.
    void setBackground(uint32_t rgb);
    // The title that the window manager shows (_NET_WM_NAME).
    std::string title(Window window) const;
    bool hasWindowManager() const;
    // True when the keyboard focus is on the window or inside it.
    bool hasFocus(Window window) const;
    // Whether the window manager watches the window's user-time window
    // (_NET_WM_USER_TIME_WINDOW), which a toolkit such as Qt makes at the
    // window's first input: 1 when it has selected that window's property
    // changes, 0 when not yet, -1 when the window names none.
    int userTimeWatched(Window window) const;
    // Resizes and moves the window itself, as the window system does with no
    // manager.
    void resizeWindow(Window window, int width, int height);
    void moveWindow(Window window, int x, int y);
    // Gives the window the keyboard focus, as a manager does for the window
    // the user picks.
    void setFocus(Window window);
    // Asks the window manager to give the window's inside this size.
    void requestSize(Window window, int width, int height);
    // Asks the window manager to put the window's frame at x, y.
    void requestPosition(Window window, int x, int y);
    // Asks the window manager to close the window, as its close button does.
    void requestClose(Window window);

    void movePointer(int x, int y) override;
    void pressButton(unsigned button) override;
    void releaseButton(unsigned button) override;
    void pressKey(unsigned long keysym) override;
    void releaseKey(unsigned long keysym) override;
    // Sends the window the close message that a window manager sends.
    void closeWindow(Window window);
    // Sends the window manager's ping and waits for the program's answer: by
    // then the program has taken every event sent before it, so none of them
    // merges with what follows.
    bool ping(Window window, int timeoutMs);
    // Two pings in turn: by the second answer the program has also finished
    // handling every event sent before the first.
    bool settle(Window window, int timeoutMs)
    {
        return ping(window, timeoutMs) && ping(window, timeoutMs);
    }
    // Waits until the server has handled everything sent so far.
    void sync() override;

private:
    // A client message about window, sent to the window "to".
    void sendMessage(Window to, Window window, const char *message, const long (&data)[5]);

    _XDisplay *display = nullptr;

    Window root = 0;
    long pings = 0;
};

#endif
