#ifndef RECT_H
#define RECT_H

// A rectangle on a screen, in its pixels, from the top-left.
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Whether other lies wholly inside, and is not empty.
    bool contains(const Rect &other) const
    {
        return !other.isEmpty() && other.x >= x && other.y >= y
            && other.x + other.width <= x + width && other.y + other.height <= y + height;
    }
};

#endif
