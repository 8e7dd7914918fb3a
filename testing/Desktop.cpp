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
    std::ostringstream text;
    text << ", scale " << scale();
    return text.str();
}

// The toolkit scales positions from its window's edges.
void Desktop::movePointerOver(long, const Rect &window, int x, int y)
{
    input().movePointer(window.x + int(std::lround(x * scale())),
                        window.y + int(std::lround(y * scale())));
}
