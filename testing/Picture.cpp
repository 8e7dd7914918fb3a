#include "Picture.h"

#include "Desktop.h"
#include "Wait.h"

#include <cmath>
#include <cstdio>

namespace {
struct Point
{
    double x, y;
};

// In drawing coordinates: pixels, origin at the bottom-left.
const Point a = {0, 0}, b = {100, 500}, c = {500, 100};

// Signed distance of p from the line through from and to.
double distance(Point from, Point to, Point p)
{
    return ((to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x))
        / std::hypot(to.x - from.x, to.y - from.y);
}

// The middle of the window's pixel at column, row, in drawing coordinates.
Point drawingPoint(int column, int row, int height, double scale)
{
    return {(column + 0.5) / scale, (height - row - 0.5) / scale};
}
}

std::string pictureMismatch(const std::vector<uint32_t> &pixels, int width, int height,
                            double scale, Shown shown)
{
    if (pixels.size() != size_t(width) * size_t(height))
        return "the window is not wholly on the screen";
    // Mesa's software rasteriser, which the tests run on, does not smooth:
    // a pixel drawn as it is shown is red when its middle is inside. Scaled
    // or placed between pixels, the edges blend over two.
    const double margin = (shown == Shown::AsDrawn ? 0.5 : shown == Shown::RoughEdges ? 1.0 : 2.0)
        / scale;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const bool outermost
                = row == 0 || column == 0 || row == height - 1 || column == width - 1;
            if (shown == Shown::Scaled && outermost)
                continue;
            const Point p = drawingPoint(column, row, height, scale);
            const double ab = distance(a, b, p), bc = distance(b, c, p), ca = distance(c, a, p);
            if (std::fabs(ab) < margin || std::fabs(bc) < margin || std::fabs(ca) < margin)
                continue;
            const bool inside = ab < 0 && bc < 0 && ca < 0;
            const uint32_t expected = inside ? 0xff0000 : 0x000000;
            const uint32_t seen = pixels[size_t(row) * size_t(width) + size_t(column)];
            if (seen != expected) {
                char sentence[160];
                std::snprintf(sentence, sizeof sentence,
                              "pixel (%d, %d) from the window's top-left is #%06x, not #%06x",
                              column, row, unsigned(seen), unsigned(expected));
                return sentence;
            }
        }
    }
    return std::string();
}

bool waitForTriangle(Desktop &desktop, long pid, Rect &window, int timeoutMs)
{
    const int middle = int(std::lround(100 * desktop.scale()));
    return waitUntil(
        [&] {
            window = desktop.window(pid);
            if (window.isEmpty())
                return false;
            const std::vector<uint32_t> pixel
                = desktop.capture({window.x + middle, window.y + window.height - 1 - middle, 1, 1});
            return pixel.size() == 1 && pixel[0] == 0xff0000;
        },
        timeoutMs);
}

std::string windowMismatch(Desktop &desktop, const Rect &window, Shown shown)
{
    return pictureMismatch(desktop.capture(window), window.width, window.height, desktop.scale(),
                           shown);
}
