#include "XDriver.h"

#include "Wait.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

// Windows come and go under us; a request on one that has just gone must not
// end the driver, whose default handler would exit.
static int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

// A server that goes, as Xwayland does with its compositor, fails the
// driver's requests from then on without ending this process: the test
// sees its desktop gone and says so.
static int keepGoingOnBrokenConnection(Display *)
{
    return 0;
}

static void stayAfterBrokenConnection(Display *, void *) { }

XDriver::XDriver(const std::string &name)
    : display(XOpenDisplay(name.empty() ? nullptr : name.c_str()))
{
    if (display) {
        root = DefaultRootWindow(display);
        XSetErrorHandler(ignoreError);
        XSetIOErrorHandler(keepGoingOnBrokenConnection);
        XSetIOErrorExitHandler(display, stayAfterBrokenConnection, nullptr);
        // Answers to pings come back on the root window: the toolkit's for
        // its structure, Wine's for its substructure.
        XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    }
}

XDriver::~XDriver()
{
    if (display)
        XCloseDisplay(display);
}

// One property's value, or empty.
static std::string property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count, remaining;
    unsigned char *data = nullptr;
    std::string value;
    // The length counts 32-bit units, so at most 4096 bytes are read. A property that is missing
    // or of another type leaves the value empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actualType, &format, &count, &remaining, &data)
            == Success
        && data) {
        // Xlib hands out items of format 32 as C longs, whatever their size on the wire: where
        // long has 8 bytes, one cardinal fills 8 bytes here, not 4.
        value.assign(reinterpret_cast<char *>(data),
                     count * (format == 32 ? sizeof(long) : size_t(format / 8)));
        XFree(data);
    }
    return value;
}

// The pid the X server knows for the client that made window, from its
// connection; 0 when it does not know.
static long clientPid(Display *display, Window window)
{
    XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue *values = nullptr;
    long pid = 0;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) == Success) {
        for (long i = 0; i < count && !pid; ++i)
            pid = XResGetClientPid(&values[i]);
        XResClientIdsDestroy(count, values);
    }
    // XResGetClientPid answers -1 for an entry that holds no pid; callers get 0 for that as well.
    return pid > 0 ? pid : 0;
}

// The pid a window names (_NET_WM_PID), or with askServer the pid of the
// client that made it, which the server knows; 0 when neither is known.
static long windowPid(Display *display, Window window, bool askServer)
{
    const std::string pid = property(display, window, "_NET_WM_PID", XA_CARDINAL);
    // Exactly one long means the property held exactly one cardinal; an absent property has size 0
    // and falls through to the server's answer.
    if (pid.size() == sizeof(long))
        return *reinterpret_cast<const long *>(pid.data());
    return askServer ? clientPid(display, window) : 0;
}

// Searches depth first, testing a window before its children, so the outermost match on a branch
// wins. A manager's frame does not match the program's pid, and the search goes on to the window
// inside it.
static Window findPidWindow(Display *display, Window parent, long pid, bool askServer)
{
    Window rootReturn, parentReturn, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // The attributes cannot be read if the window has gone since the tree was listed. A window
        // that is not viewable has no viewable descendants either, so its whole branch is skipped.
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        if (windowPid(display, children[i], askServer) == pid)
            found = children[i];
        else
            found = findPidWindow(display, children[i], pid, askServer);
    }
    if (children)
        XFree(children);
    return found;
}

// The window that names pid first: a program makes more windows than its
// top-level one (Wine, for one, small ones of its own). Not every program
// names its pid on its window (freeglut does not); the server knows it then.
XDriver::Window XDriver::findWindow(long pid) const
{
    if (const Window named = findPidWindow(display, root, pid, false))
        return named;
    return findPidWindow(display, root, pid, true);
}

XDriver::Window XDriver::windowAt(int x, int y) const
{
    int atX, atY;
    Window child = 0;
    // Translating from the root to itself leaves the point alone; what counts is child, the root's
    // direct child there. Under a manager that can be a frame, and it is 0 where only the root
    // shows.
    XTranslateCoordinates(display, root, root, x, y, &atX, &atY, &child);
    return child;
}

Rect XDriver::geometry(Window window) const
{
    XWindowAttributes attributes = {};
    // The zeroed attributes give a width and height of 0 if the window has just gone.
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    // The attributes place a window relative to its parent, which may be a frame, so its origin is
    // translated to the root for screen coordinates.
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// Scales one colour channel to 0..255 at any depth. With the mask 0xf800, both sides shift right
// until the mask is 0x1f; a channel value of 31 then gives 255, and 16 gives 16 * 255 / 31 = 131.
static unsigned long channel(unsigned long value, unsigned long mask)
{
    if (!mask)
        return 0;
    while (!(mask & 1)) {
        value >>= 1;
        mask >>= 1;
    }
    return (value & mask) * 255 / mask;
}

static uint32_t rgb(XImage *image, int x, int y)
{
    const unsigned long value = XGetPixel(image, x, y);
    return uint32_t(channel(value, image->red_mask) << 16 | channel(value, image->green_mask) << 8
                    | channel(value, image->blue_mask));
}

std::vector<uint32_t> XDriver::capture(const Rect &rect) const
{
    std::vector<uint32_t> pixels;
    XImage *image = XGetImage(display, root, rect.x, rect.y, unsigned(rect.width),
                              unsigned(rect.height), AllPlanes, ZPixmap);
    // Without an image, as for a rectangle that reaches off the screen, the result is empty, so
    // callers must check its size before indexing.
    if (!image)
        return pixels;
    pixels.reserve(size_t(rect.width) * size_t(rect.height));
    // Pixels go in row by row, so the one at (x, y) within rect is at y * rect.width + x.
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x)
            pixels.push_back(rgb(image, x, y));
    }
    XDestroyImage(image);
    return pixels;
}

std::string XDriver::title(Window window) const
{
    return property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
}

void XDriver::setBackground(uint32_t rgb)
{
    XColor colour = {};
    // XColor has 16 bits a channel; multiplying by 0x101 repeats the byte, so 0xff becomes 0xffff
    // and 0x80 becomes 0x8080.
    colour.red = uint16_t((rgb >> 16 & 0xff) * 0x101);
    colour.green = uint16_t((rgb >> 8 & 0xff) * 0x101);
    colour.blue = uint16_t((rgb & 0xff) * 0x101);
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
    // A new background does not repaint what is already on the screen; clearing the root does, and
    // the sync makes sure that it has happened on return.
    XSetWindowBackground(display, root, colour.pixel);
    XClearWindow(display, root);
    XSync(display, False);
}

bool XDriver::hasWindowManager() const
{
    // Announced, and taking the requests to map windows.
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, root, &attributes);
    // The property can outlast the manager that set it, but the redirect mask goes with its
    // client, so the two together show a live manager.
    return !property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()
        && (attributes.all_event_masks & SubstructureRedirectMask);
}

bool XDriver::hasFocus(Window window) const
{
    Window focus = 0;
    int revertTo;
    XGetInputFocus(display, &focus, &revertTo);
    // A toolkit may give the focus to a child of its window, so this climbs from the focused
    // window until it meets window or the root. None and PointerRoot are special values with no
    // parents to ask for.
    while (focus && focus != PointerRoot && focus != root && focus != window) {
        Window rootReturn, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return focus == window;
}

int XDriver::userTimeWatched(Window window) const
{
    const std::string named = property(display, window, "_NET_WM_USER_TIME_WINDOW", XA_WINDOW);
    if (named.size() != sizeof(long))
        return -1;
    // The toolkit selects no events there itself, and nor does this driver.
    XWindowAttributes attributes = {};
    if (!XGetWindowAttributes(display, Window(*reinterpret_cast<const long *>(named.data())),
                              &attributes))
        return 0;
    return attributes.all_event_masks & PropertyChangeMask ? 1 : 0;
}

void XDriver::resizeWindow(Window window, int width, int height)
{
    XResizeWindow(display, window, unsigned(width), unsigned(height));
    XFlush(display);
}

void XDriver::moveWindow(Window window, int x, int y)
{
    XMoveWindow(display, window, x, y);
    XFlush(display);
}

void XDriver::setFocus(Window window)
{
    // Should the window go away, the focus falls back to whatever is under the pointer. The server
    // refuses a window that is not viewable, and that error is ignored, so hasFocus() must confirm
    // the change.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XFlush(display);
}

void XDriver::sendMessage(Window to, Window window, const char *message, const long (&data)[5])
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    // To the root, the window manager's requests; to a window, its protocols.
    XSendEvent(display, to, False,
               to == root ? SubstructureRedirectMask | SubstructureNotifyMask : NoEventMask,
               &event);
    XFlush(display);
}

// Requests as from a pager (source 2), which the window manager takes as the
// user's own.
void XDriver::requestSize(Window window, int width, int height)
{
    // Bits 10 and 11 say that width and height are given, and bit 13 holds the source: 0x2c00 in
    // all. x and y have no bit set, so their zeros are not taken as a position.
    sendMessage(root, window, "_NET_MOVERESIZE_WINDOW",
                {(1 << 10) | (1 << 11) | (2 << 12), 0, 0, width, height});
}

void XDriver::requestPosition(Window window, int x, int y)
{
    // Here bits 8 and 9 mark x and y as given, 0x2300 with the source, and the size stays as it
    // is.
    sendMessage(root, window, "_NET_MOVERESIZE_WINDOW",
                {(1 << 8) | (1 << 9) | (2 << 12), x, y, 0, 0});
}

void XDriver::requestClose(Window window)
{
    sendMessage(root, window, "_NET_CLOSE_WINDOW", {CurrentTime, 2, 0, 0, 0});
}

void XDriver::movePointer(int x, int y)
{
    // The -1 stands for the screen that the pointer is on; the coordinates are absolute.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void XDriver::pressButton(unsigned button)
{
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XFlush(display);
}

void XDriver::releaseButton(unsigned button)
{
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

void XDriver::pressKey(unsigned long keysym)
{
    // A keycode names a key, not a character: where "a" and "A" share a key, both keysyms press it
    // alike, and the caller must hold Shift itself.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), True, CurrentTime);
    XFlush(display);
}

void XDriver::releaseKey(unsigned long keysym)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), False, CurrentTime);
    XFlush(display);
}

void XDriver::closeWindow(Window window)
{
    // Asks the program to close its own window, so it can clean up or refuse; the connection is
    // not cut.
    const long deleteWindow = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    sendMessage(window, window, "WM_PROTOCOLS", {deleteWindow, CurrentTime, 0, 0, 0});
}

bool XDriver::ping(Window window, int timeoutMs)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(display, "_NET_WM_PING", False);
    // A new number for each ping tells its answer from a late one to an earlier ping that timed
    // out.
    const long stamp = ++pings;
    sendMessage(window, window, "WM_PROTOCOLS", {long(pingAtom), stamp, long(window), 0, 0});
    return waitUntil(
        [&] {
            // Takes everything that has arrived, since the root's structure events share the
            // queue, and drops what is not the answer. XPending does not block, so waitUntil()
            // keeps control of the timeout.
            while (XPending(display)) {
                XEvent reply;
                XNextEvent(display, &reply);
                // The answer is the same message sent back to the root, with its window field
                // changed to the root, so it is known by its data and not by that field.
                if (reply.type == ClientMessage && reply.xclient.message_type == protocols
                    && Atom(reply.xclient.data.l[0]) == pingAtom
                    && reply.xclient.data.l[1] == stamp)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

void XDriver::sync()
{
    // Returns once the server has processed all requests sent so far; False keeps the queued
    // events.
    XSync(display, False);
}
