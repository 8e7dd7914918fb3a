#include "Desktop.h"

#include <cmath>
#include <sstream>

std::string Desktop::scaleInName() const
{
    if (scale() == 1)
        return std::string();
    std::ostringstream text;
    text << ", scale " << scale();
    return text.str();
}

int Desktop::onScreen(int edge, int offset) const
{
    return edge + int(std::lround(offset * scale()));
}
