#ifndef XDRIVER_H
#define XDRIVER_H

#include <functional>

// Xlib's own header stays out: its macros clash with the toolkit's.
struct _XDisplay;

// Drives an X display the way a user does: real pointer and key events
// through XTEST, the screen read back from the root window.
class XDriver
{
public:
    struct Rect
    {
        int x, y, width, height;
    };

    XDriver();
    ~XDriver();
    XDriver(const XDriver &) = delete;
    XDriver &operator=(const XDriver &) = delete;

    bool isOpen() const { return display != nullptr; }

    using Window = unsigned long;

    // The viewable window whose _NET_WM_PID is pid, or 0.
    Window findWindow(long pid) const;
    // The window's inside, in root coordinates.
    Rect geometry(Window window) const;
    // The screen's pixel as 0xRRGGBB.
    unsigned long pixel(int x, int y) const;

    void movePointer(int x, int y);
    void pressButton(unsigned button);
    void releaseButton(unsigned button);
    void pressKey(unsigned long keysym);
    void releaseKey(unsigned long keysym);
    // Asks the window to close, as a window manager's close button does.
    void closeWindow(Window window);
    // Sends the window manager's ping and waits for the program's answer: by
    // then the program has taken every event sent before it, so none of them
    // merges with what follows.
    bool ping(Window window, int timeoutMs);
    // Waits until the server has handled everything sent so far.
    void sync();

private:
    _XDisplay *display = nullptr;
    Window root = 0;
    long pings = 0;
};

// Polls cond every millisecond until it holds or timeoutMs have passed.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs);

#endif
