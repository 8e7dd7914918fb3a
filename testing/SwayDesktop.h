#ifndef SWAYDESKTOP_H
#define SWAYDESKTOP_H

#include "CompositorDesktop.h"
#include "VncInput.h"

#include <cstdint>

// A headless sway (wlroots, software rendering) with Xwayland, a blue
// background and floating windows without borders: input through a VNC
// server's (wayvnc's) virtual pointer and keyboard, windows through sway's
// IPC as the user's own commands, pixels from the compositor (grim). Its
// output may take a scale, fractional too. Run as root, it and its clients
// run as nobody, since sway refuses root.
class SwayDesktop : public CompositorDesktop
{
public:
    explicit SwayDesktop(const Facts &facts);
    ~SwayDesktop() override;

    std::vector<std::string> client(Program &program,
                                    const std::vector<std::string> &argv) const override;

    Rect window(long pid) override;
    std::string title(long pid) override;
    // The pointer is moved to the screen's corner first, out of the picture.
    std::vector<uint32_t> capture(const Rect &rect) override;
    bool showsFrameAt(long pid, int x, int y) override;

    Input &input() override { return vnc; }
    // sway places windows at whole window pixels, and its clients get
    // positions scaled from the screen's origin.
    void movePointerOver(long pid, const Rect &window, int x, int y) override;

    void resize(long pid, int width, int height) override;
    void moveWindow(long pid, int x, int y) override;
    void close(long pid) override;

private:
    bool start();
    std::vector<std::string> asUser(std::vector<std::string> argv) const;
    // One message of sway's IPC and its reply's payload; empty on failure.
    std::string request(uint32_t type, const std::string &payload) const;

    std::string ipcPath;
    // The compositor's IPC socket, opened at the first request: the tree and
    // commands without a swaymsg process each.
    mutable int ipc = -1;
    VncInput vnc;
};

#endif
