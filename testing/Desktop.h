#ifndef DESKTOP_H
#define DESKTOP_H

#include "Input.h"
#include "Rect.h"

#include <cstdint>
#include <string>
#include <vector>

class Program;

// A desktop that programs run on, driven as a user drives it: real pointer
// and key events, the window manager's or compositor's own resizing and
// closing, and the screen's own pixels. Each form starts its servers when
// made and ends them with the object.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Its name in messages.
    virtual std::string name() const = 0;
    // False when it could not be started.
    virtual bool isRunning() const = 0;
    // True once its compositor or window manager has died by itself, which
    // no program on it is to blame for.
    virtual bool hasCrashed() { return false; }
    // The screen, in its pixels.
    virtual Rect screen() const = 0;
    // Its screen's pixels to a window pixel of the programs on it.
    virtual double scale() const { return 1; }
    // The scale factor that its programs are told through the toolkit's
    // variable: the scale itself, or 1 where the compositor tells them.
    virtual double toolkitScale() const { return scale(); }
    // ", scale 1.25" for its name in messages; empty at scale 1.
    std::string scaleInName() const;
    // The X display that its X11 clients use; empty when it has none.
    virtual std::string xDisplay() const = 0;

    // Sets program up as a client of this desktop and returns the command
    // line that starts argv on it.
    virtual std::vector<std::string> client(Program &program,
                                            const std::vector<std::string> &argv) const = 0;

    // The inside of pid's window on the screen; empty while it shows none.
    virtual Rect window(long pid) = 0;
    // Waits until the screen shows no program's window, where windows are
    // told apart by their pixels alone: the one that comes next is then the
    // next program's. False when one stays; true at once where windows are
    // known by their program.
    virtual bool waitUntilClear(int) { return true; }
    // The title its window manager shows.
    virtual std::string title(long pid) = 0;
    // Whether title() can tell it; a compositor may keep it to itself.
    virtual bool readsTitles() const { return true; }
    // The screen's pixels in rect, row by row, as 0xRRGGBB; empty when rect
    // is not wholly on the screen. The pointer is not in the picture.
    virtual std::vector<uint32_t> capture(const Rect &rect) = 0;

    // Whether the window lies on whole screen pixels, where the compositor
    // can show its buffer pixel for pixel.
    virtual bool onWholePixels(long) { return true; }
    // Whether the screen at x, y of pid's window's inside shows a frame that
    // the program drew at the window's present size, whatever it drew,
    // rather than what the desktop shows there without it; false where the
    // desktop cannot tell.
    virtual bool showsFrameAt(long, int, int) { return false; }

    // Its pointer and keyboard.
    virtual Input &input() = 0;
    // Moves the pointer to x, y window pixels from the top-left of pid's
    // window, whose inside on the screen is window: where the toolkit gets
    // that place in its window's own pixels.
    virtual void movePointerOver(long pid, const Rect &window, int x, int y);

    // Waits until pid's window has taken every event sent so far, so that
    // none of them merges with what follows; false when it does not answer
    // in time, or when the desktop has no such round trip (answersInput()),
    // where the printed lines tell.
    virtual bool waitForInput(long, int) { return false; }
    virtual bool answersInput() const { return false; }
    // Waits until keys go to pid's window; a new one has the focus unless
    // the desktop's form says otherwise.
    virtual bool waitForFocus(long, int) { return true; }

    // As the user does through the window manager or compositor: the
    // window's inside to this size, its frame to this place, its close.
    virtual void resize(long pid, int width, int height) = 0;
    virtual void moveWindow(long pid, int x, int y) = 0;
    virtual void close(long pid) = 0;
    // Whether its compositor bears many closes of its own in a row; one may
    // end now and then as it closes a window.
    virtual bool closesManyInARow() const { return true; }
    // Whether the window has the size once resize() returns; otherwise the
    // size comes with the program's next frame, and one sent before that
    // frame may be lost.
    virtual bool resizesAtOnce() const { return false; }
    // Whether a window that grows is where the compositor says, even while
    // the compositor's answers to its frames reach it late.
    virtual bool placesLateResizesAsItSays() const { return true; }

    // Whether a window manager puts a frame with a title around windows.
    virtual bool framesWindows() const = 0;
    // Whether the move that brings the pointer onto a window always reaches
    // the program as a move; on Wayland it is an enter event only.
    virtual bool movesOnEnter() const { return true; }

    // The last lines of each log that the desktop's servers have written,
    // under the log's name, for a failing case to show; empty where they
    // keep none.
    virtual std::string logTails(int lines) const
    {
        (void)lines;
        return std::string();
    }
};

#endif
