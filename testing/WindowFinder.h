#ifndef WINDOWFINDER_H
#define WINDOWFINDER_H

#include "Rect.h"

#include <cstdint>
#include <vector>

// Finds a program's window on a screen that tells no window's place, from
// the screen's pixels alone: the only ones of the program's colours (red and
// black) against the desktop's own. The screen shows one program's window at
// a time, but may still show the window of the program before, closing: a
// program's window is the one after a frame without any.
class WindowFinder
{
public:
    // Whether pixel is one of the program's colours: black, red, and the
    // reds between that smoothing gives the triangle's edges.
    static bool isContent(uint32_t pixel) { return (pixel & 0x00ffff) == 0; }

    // The inside of pid's window in frame, the screen's numberth, of width
    // by height; empty while it shows none.
    Rect find(long pid, long number, const std::vector<uint32_t> &frame, int width, int height);

private:
    // The window found in the newest frame, which frame that was, for which
    // program, and whether a frame without a window has come since that
    // program was first asked for.
    Rect found;
    long foundIn = -1;
    long foundFor = -1;
    bool cleared = false;
};

#endif
