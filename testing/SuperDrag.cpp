#include "SuperDrag.h"

#include "Wait.h"

#include <X11/keysym.h>

#include <algorithm>
#include <utility>

SuperDrag::SuperDrag(Input &input, const Rect &screen, std::function<Rect()> window)
    : input(input)
    , screen(screen)
    , window(std::move(window))
{ }

void SuperDrag::drag(unsigned button, int fromX, int fromY, int toX, int toY)
{
    input.movePointer(fromX, fromY);
    input.pressKey(XK_Super_L);
    input.pressButton(button);
    input.movePointer(toX, toY);
    input.releaseButton(button);
    input.releaseKey(XK_Super_L);
}

void SuperDrag::move(int x, int y)
{
    const Rect now = window();
    if (now.isEmpty())
        return;
    const int fromX = now.x + now.width / 2, fromY = now.y - 10;
    drag(1, fromX, fromY, fromX + x - now.x, fromY + y - now.y);
}

// mutter 48 places a new window lower than mutter 43 did, nearer the edge.
void SuperDrag::resize(int width, int height)
{
    Rect now = window();
    if (now.isEmpty())
        return;
    const int margin = 10;
    const int toX = std::max(0, std::min(now.x, screen.width - width - margin));
    const int toY = std::max(margin, std::min(now.y, screen.height - height - margin));
    if (toX != now.x || toY != now.y) {
        move(toX, toY);
        // A move that lands off the place asked, as by an edge's resistance,
        // leaves the resize to start where the window is: waiting longer for
        // it would spend the whole of the caller's wait, in which it asks
        // again.
        waitUntil(
            [&] {
                now = window();
                return now.x == toX && now.y == toY;
            },
            3000);
        if (now.isEmpty())
            return;
    }
    const int fromX = now.x + now.width - 5, fromY = now.y + now.height - 5;
    drag(2, fromX, fromY, fromX + width - now.width, fromY + height - now.height);
}
