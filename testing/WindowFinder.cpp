/*
 * Finds a window by flood-filling outward from the first pure red pixel over connected pixels of
 * the program's colours, and takes the bounding box of what it reached. clears() notes the number
 * of a frame without such a pixel, and find() accepts only later frames, so frame numbers must
 * grow. find() also keeps its result per frame number, so that asking again about one frame costs
 * no second search.
 */
#include "WindowFinder.h"

#include <algorithm>

// The program's colours around the triangle's red: its title bar may hold
// black too, but apart from the inside.
static Rect contentAround(const std::vector<uint32_t> &screen, int width, int height)
{
    const auto red = std::find(screen.begin(), screen.end(), 0xff0000u);
    if (red == screen.end())
        return Rect();
    std::vector<bool> reached(screen.size());
    std::vector<size_t> next{size_t(red - screen.begin())};
    reached[next.back()] = true;
    int left = width, top = height, right = -1, bottom = -1;
    while (!next.empty()) {
        const size_t at = next.back();
        next.pop_back();
        const int column = int(at % width), row = int(at / width);
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        const auto visit = [&](bool inside, size_t neighbour) {
            // A pixel is marked when it is queued, not when it is taken out, so it enters the list
            // once however many neighbours reach it.
            if (inside && !reached[neighbour] && WindowFinder::isContent(screen[neighbour])) {
                reached[neighbour] = true;
                next.push_back(neighbour);
            }
        };
        // The edge test comes first because at - 1 in column 0 is the end of the row above, or
        // wraps around at index 0; visit() does not look at the index then.
        visit(column > 0, at - 1);
        visit(column + 1 < width, at + 1);
        visit(row > 0, at - width);
        visit(row + 1 < height, at + width);
    }
    // Both edges are inclusive, hence the + 1: columns 10 to 19 make a width of 10.
    return {left, top, right - left + 1, bottom - top + 1};
}

bool WindowFinder::clears(long number, const std::vector<uint32_t> &frame, int width, int height)
{
    if (!contentAround(frame, width, height).isEmpty())
        return false;
    clearedIn = number;
    // Forgets the cached window, so that find() cannot return it for this frame.
    foundIn = -1;
    return true;
}

Rect WindowFinder::find(long number, const std::vector<uint32_t> &frame, int width, int height)
{
    if (number != foundIn) {
        foundIn = number;
        found = number > clearedIn ? contentAround(frame, width, height) : Rect();
    }
    return found;
}
