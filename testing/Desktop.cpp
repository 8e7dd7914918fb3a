/*
 * Turns window pixels into screen pixels by the desktop's scale and hands them to the derived
 * class's input(), so that pointer and touch share one rounding.
 */
#include "Desktop.h"

#include <cmath>
#include <sstream>

Desktop::Desktop(const Facts &facts)
    : facts(facts)
{ }

// Each edge at the nearest screen pixel, as a compositor scales a place.
Rect Desktop::screen() const
{
    return {0, 0, int(std::lround(facts.screenWidth * facts.scale)),
            int(std::lround(facts.screenHeight * facts.scale))};
}

std::string Desktop::scaleInName() const
{
    if (scale() == 1)
        return std::string();
    // A stream drops trailing zeros: 1.5 reads "1.5", where std::to_string would give "1.500000".
    std::ostringstream text;
    text << ", scale " << scale();
    return text.str();
}

namespace {
// The toolkit scales positions from its window's edges.
int onScreen(int edge, int windowPixels, double scale)
{
    // The edge is in screen pixels already, so only the offset is scaled: edge 100 and offset 10
    // at 1.25 give 100 + 13, as 12.5 rounds away from zero.
    return edge + int(std::lround(windowPixels * scale));
}
}

void Desktop::movePointerOver(long, const Rect &window, int x, int y)
{
    input().movePointer(onScreen(window.x, x, scale()), onScreen(window.y, y, scale()));
}

void Desktop::touchOver(long, const Rect &window, Touch touch, unsigned finger, int x, int y)
{
    const int screenX = onScreen(window.x, x, scale());
    const int screenY = onScreen(window.y, y, scale());
    if (touch == Touch::Down)
        input().touchDown(finger, screenX, screenY);
    else
        input().touchMove(finger, screenX, screenY);
}
