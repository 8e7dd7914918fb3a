#ifndef DESKTOP_H
#define DESKTOP_H

#include "Input.h"
#include "Rect.h"

#include <QFlags>

#include <cstdint>
#include <string>
#include <vector>

class Program;

// A desktop that programs run on, driven as a user drives it: real pointer
// and key events, the window manager's or compositor's own resizing and
// closing, and the screen's own pixels. Each form starts its servers when
// made and ends them with the object. What each desktop shows and proves is
// its row's in Desktops.cpp.
class Desktop
{
public:
    // What a desktop can show or prove, the same for every window on it.
    enum class Capability {
        // title() tells the title that its window manager shows; a
        // compositor may keep it to itself.
        ReadsTitles = 0x1,
        // A window manager puts a frame with a title around windows.
        FramesWindows = 0x2,
        // The move that brings the pointer onto a window always reaches the
        // program as a move; on Wayland it is an enter event only.
        MovesOnEnter = 0x4,
        // waitForInput() has a round trip that tells when the window has
        // taken every event sent so far; elsewhere the printed lines tell.
        AnswersInput = 0x8,
        // The window has the size once resize() returns; otherwise the size
        // comes with the program's next frame, and one sent before that
        // frame may be lost.
        ResizesAtOnce = 0x10,
        // A window that grows is where the compositor says, even while the
        // compositor's answers to its frames reach it late.
        PlacesLateResizesAsItSays = 0x20,
        // Its compositor bears many closes of its own in a row; without
        // this, one may end now and then as it closes a window.
        ClosesManyInARow = 0x40,
        // The compositor tells its programs the scale itself, so that the
        // toolkit's variable says 1.
        TellsScale = 0x80,
        // Its programs are clients of its compositor on Wayland itself, not
        // on its Xwayland.
        WaylandClients = 0x100,
        // Its input has a touch screen (Input's touchDown() and the rest).
        Touches = 0x200,
    };
    Q_DECLARE_FLAGS(Capabilities, Capability)

    // What its row says of it.
    struct Facts
    {
        // The screen in window pixels, and its screen's pixels to one.
        int screenWidth = 0, screenHeight = 0;
        double scale = 1;
        Capabilities capabilities;
    };

    virtual ~Desktop() = default;

    bool has(Capability capability) const { return facts.capabilities.testFlag(capability); }
    // The screen, in its pixels.
    Rect screen() const;
    // Its screen's pixels to a window pixel of the programs on it.
    double scale() const { return facts.scale; }
    // The scale factor that its programs are told through the toolkit's
    // variable: the scale itself, or 1 where the compositor tells them.
    double toolkitScale() const { return has(Capability::TellsScale) ? 1 : scale(); }
    // ", scale 1.25" for its name in messages; empty at scale 1.
    std::string scaleInName() const;

    // Its name in messages.
    virtual std::string name() const = 0;
    // False when it could not be started.
    virtual bool isRunning() const = 0;
    // True once its compositor or window manager has died by itself, which
    // no program on it is to blame for.
    virtual bool hasCrashed() { return false; }
    // The X display that its X11 clients use; empty when it has none.
    virtual std::string xDisplay() const { return std::string(); }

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
    // The title its window manager shows, where it has ReadsTitles.
    virtual std::string title(long) { return std::string(); }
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
    // Puts finger down at, or moves it to, x, y window pixels of pid's
    // window, as movePointerOver() places the pointer.
    enum class Touch { Down, Move };
    virtual void touchOver(long pid, const Rect &window, Touch touch, unsigned finger, int x,
                           int y);

    // Waits until pid's window has taken every event sent so far, so that
    // none of them merges with what follows; false when it does not answer
    // in time, or where the desktop has no such round trip (AnswersInput).
    virtual bool waitForInput(long, int) { return false; }
    // Waits until keys go to pid's window; a new one has the focus unless
    // the desktop's form says otherwise.
    virtual bool waitForFocus(long, int) { return true; }

    // As the user does through the window manager or compositor: the
    // window's inside to this size, its frame to this place, its close.
    virtual void resize(long pid, int width, int height) = 0;
    virtual void moveWindow(long pid, int x, int y) = 0;
    virtual void close(long pid) = 0;

    // The last lines of each log that the desktop's servers have written,
    // under the log's name, for a failing case to show; empty where they
    // keep none.
    virtual std::string logTails(int lines) const
    {
        (void)lines;
        return std::string();
    }

protected:
    explicit Desktop(const Facts &facts);

private:
    const Facts facts;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Desktop::Capabilities)

#endif
