#ifndef SUPERDRAG_H
#define SUPERDRAG_H

#include "Input.h"
#include "Rect.h"

#include <functional>

// How a user moves and resizes a window on GNOME with the pointer alone:
// with Super held, the left button drags the window, and the middle button
// drags its nearest corner.
class SuperDrag
{
public:
    // window finds the inside of the window to drag, empty when it shows
    // none.
    SuperDrag(Input &input, const Rect &screen, std::function<Rect()> window);

    // The inside to x, y, dragged by the title bar, where the program sees
    // no pointer.
    void move(int x, int y);
    // The inside to this size, from inside its bottom-right corner. The
    // pointer stops at the screen's edge: a window that would grow past it
    // moves up and left first, as far as it must.
    void resize(int width, int height);

private:
    void drag(unsigned button, int fromX, int fromY, int toX, int toY);

    Input &input;
    Rect screen;
    std::function<Rect()> window;
};

#endif
