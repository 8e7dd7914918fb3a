#ifndef WINDOWFINDER_H
#define WINDOWFINDER_H

#include "Rect.h"

#include <cstdint>
#include <vector>

// Finds a program's window on a screen that tells no window's place, from
// the screen's pixels alone: the only ones of the program's colours (red and
// black) against the desktop's own. The screen shows one program's window at
// a time, but may still show the window of the program before, closing: a
// program is started once the screen has shown no window, and its window is
// one in a frame after that.
class WindowFinder
{
public:
    // Whether pixel is one of the program's colours: black, red, and the
    // reds between that smoothing gives the triangle's edges.
    static bool isContent(uint32_t pixel) { return (pixel & 0x00ffff) == 0; }

    // Whether frame, the screen's numberth, of width by height, shows no
    // window; if so, windows count from the next frame on.
    bool clears(long number, const std::vector<uint32_t> &frame, int width, int height);
    // The inside of the window in frame, the screen's numberth; empty while
    // it shows none, or none since the screen last cleared.
    Rect find(long number, const std::vector<uint32_t> &frame, int width, int height);

private:
    // The window found in the newest frame, which frame that was, and the
    // last frame that showed none.
    Rect found;
    long foundIn = -1;
    long clearedIn = -1;
};

#endif
