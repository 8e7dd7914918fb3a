#ifndef SWAYDISPLAY_H
#define SWAYDISPLAY_H

#include "Program.h"
#include "Rect.h"
#include "VncInput.h"

#include <cstdint>
#include <string>
#include <vector>

// A private headless sway (wlroots, software rendering) with Xwayland, a
// plain background, floating windows without borders, and a VNC server
// (wayvnc) whose virtual pointer and keyboard take the input. Run as root,
// it runs as nobody, since sway refuses root. Ends with the object.
class SwayDisplay
{
public:
    explicit SwayDisplay(const std::string &background = "#0000ff");
    ~SwayDisplay();
    SwayDisplay(const SwayDisplay &) = delete;
    SwayDisplay &operator=(const SwayDisplay &) = delete;

    bool isRunning() const { return running; }
    // True once sway has ended by itself.
    bool hasCrashed() { return running && sway.hasExited(); }
    // The screen's size.
    int width() const { return 1920; }
    int height() const { return 1200; }
    // Its Xwayland's display.
    const std::string &xDisplay() const { return xDisplayName; }

    // Sets program up as a client on the toolkit's platform "wayland", or
    // "xcb" for Xwayland, and returns the command line that starts argv so.
    std::vector<std::string> client(Program &program, const std::string &platform,
                                    const std::vector<std::string> &argv) const;

    // The inside of pid's window on the screen; zero size when it has none.
    Rect window(long pid) const;
    std::string title(long pid) const;
    // As the user's own resize, move and close commands do.
    void resize(long pid, int width, int height);
    void move(long pid, int x, int y);
    void close(long pid);
    // The screen's pixels in rect, row by row, as 0xRRGGBB; the pointer is
    // moved to the screen's corner first, out of the picture. Empty on failure.
    std::vector<uint32_t> capture(const Rect &rect);

    VncInput &input() { return vnc; }

private:
    bool start(const std::string &background);
    std::string run(const std::string &command) const;
    std::string request(uint32_t type, const std::string &payload) const;
    std::vector<std::string> asUser(std::vector<std::string> argv) const;

    std::string dir;
    std::string socket;
    std::string environment;
    std::string xDisplayName;
    std::string ipcPath;
    // The compositor's IPC socket, opened at the first request: the tree and
    // commands without a swaymsg process each.
    mutable int ipc = -1;
    Program sway;
    VncInput vnc;
    bool running = false;
};

#endif
