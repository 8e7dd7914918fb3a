#ifndef INPUT_H
#define INPUT_H

// A desktop's pointer, keyboard and touch screen, driven as a user's devices
// drive them: real events through the display server, in the screen's
// coordinates.
class Input
{
public:
    virtual ~Input() = default;

    virtual void movePointer(int x, int y) = 0;
    // Buttons as X numbers them: 1 to 3 left, middle, right.
    virtual void pressButton(unsigned button) = 0;
    virtual void releaseButton(unsigned button) = 0;
    // Keys by their X keysym.
    virtual void pressKey(unsigned long keysym) = 0;
    virtual void releaseKey(unsigned long keysym) = 0;
    // Fingers on the touch screen, each by a number of its own while it is
    // down; nothing where the desktop has none (Desktop::Capability::Touches).
    virtual void touchDown(unsigned, int, int) { }
    virtual void touchMove(unsigned, int, int) { }
    virtual void touchUp(unsigned) { }
    // Waits until the display server has taken the input sent so far, so
    // that a stream of events reaches it one by one, as a device's do;
    // nothing where each event is through before its call returns.
    virtual void sync() { }
};

#endif
