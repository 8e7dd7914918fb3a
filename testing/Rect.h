#ifndef RECT_H
#define RECT_H

// A rectangle on a screen, in its pixels, from the top-left.
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

#endif
