#ifndef TRIANGLE_H
#define TRIANGLE_H

#include "XDriver.h"

#include <functional>
#include <string>
#include <vector>

// What gltriangle shows and prints, as seen from outside the program.

struct ShownWindow
{
    XDriver::Window id = 0;
    XDriver::Rect frame = {};
};

// Waits until pid's window is on the screen with the triangle's middle red.
// scale is the display scale factor the program runs at.
bool waitForTriangle(XDriver &x, long pid, ShownWindow &shown, int timeoutMs, int scale = 1);

// The first pixel of the window on the screen that is not what the triangle
// drawn at scale in a window of frame's size looks like, as a sentence; empty
// when all are right. Pixels within two of an edge of the triangle are
// passed over, since smoothing shades them.
std::string screenMismatch(const XDriver &x, const XDriver::Rect &frame, int scale = 1);
// The same for a picture of the window, width by height, row by row.
std::string pictureMismatch(const std::vector<uint32_t> &pixels, int width, int height,
                            int scale = 1);

// Moves the pointer over the window count times, each move answered by the
// program's window before the next, and when taken is given, each also
// found taken by it (it may wait); returns how many moves were taken.
int sendMoves(XDriver &x, const ShownWindow &shown, int count,
              const std::function<bool(int sent)> &taken = {});

// The lines of a file of pointer positions, each ending in lineEnd; false
// when the file does not end with one or a line is not "x, y".
bool readPointerLines(const std::string &path, std::vector<std::string> &lines,
                      const std::string &lineEnd = "\n");
// The first lines, joined by '|', for a failure message.
std::string joinLines(const std::vector<std::string> &lines);

#endif
