#ifndef PICTURE_H
#define PICTURE_H

#include "Rect.h"

#include <cstdint>
#include <string>
#include <vector>

// What gltriangle's window must show: the red triangle (0, 0), (100, 500),
// (500, 100) in pixels from the bottom-left, on opaque black.

// How the window's picture reaches the screen: its buffer pixel for pixel,
// or scaled or placed between screen pixels by the compositor, which blends
// the window's outermost pixels with what lies around them or cuts them off
// (sway, showing a buffer of 376 rows in 377, takes red to #fd0000 there;
// KWin, placing one at x 699.75, shows the background in its last column).
// RoughEdges is a picture shown pixel for pixel by a renderer whose edges
// stray up to a pixel from where the triangle's edges run.
enum class Shown { AsDrawn, RoughEdges, Scaled };

// The first pixel of a picture of the window, width by height, row by row
// as 0xRRGGBB, that is not what the window at scale must show, as a
// sentence; empty when all are right. Pixels within half a pixel of an edge
// of the triangle are passed over, within one with RoughEdges, or within two
// in a Scaled picture, whose edges blend, and so are the outermost ones of a
// Scaled picture.
std::string pictureMismatch(const std::vector<uint32_t> &pixels, int width, int height,
                            double scale = 1, Shown shown = Shown::AsDrawn);

class Desktop;

// Waits until pid's window is on desktop's screen with the triangle's middle
// red, and sets window to its inside.
bool waitForTriangle(Desktop &desktop, long pid, Rect &window, int timeoutMs);
// pictureMismatch() for the window on desktop's screen.
std::string windowMismatch(Desktop &desktop, const Rect &window, Shown shown = Shown::AsDrawn);

#endif
