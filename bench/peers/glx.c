/* The floor: the window on nothing but Xlib and GLX. */
#include "scene.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <unistd.h>

int main(void)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "glx: cannot open the display\n");
        return 1;
    }
    /* GLX_RGBA and GLX_DOUBLEBUFFER stand alone, each size takes the value after it, and None ends
       the list. */
    int attributes[]
        = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes set = {0};
    /* The chosen visual may differ from the root's; without a colormap of its own visual, creating
       the window would fail with BadMatch. */
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.event_mask = ExposureMask | StructureNotifyMask | PointerMotionMask | KeyPressMask;
    Window window = XCreateWindow(display, root, 0, 0, 800, 600, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWEventMask, &set);
    /* Xlib reads format 32 data as an array of long, even where long has 64 bits, so an int would
       not do. */
    long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (unsigned char *)&pid, 1);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XStoreName(display, window, "glx");
    GLXContext context = glXCreateContext(display, visual, NULL, True);
    glXMakeCurrent(display, window, context);
    sceneInit();
    sceneResize(800, 600);
    XMapWindow(display, window);

    int running = 1;
    while (running) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case ConfigureNotify:
            /* Nothing is drawn here: with the default bit gravity a resize discards the contents,
               and an Expose follows. */
            sceneResize(event.xconfigure.width, event.xconfigure.height);
            break;
        case Expose:
            /* count is how many Expose events still follow, so a burst of 2, 1, 0 draws one frame,
               at the last. */
            if (event.xexpose.count == 0) {
                sceneDraw();
                glXSwapBuffers(display, window);
            }
            break;
        case MotionNotify:
            printf("%d, %d\n", event.xmotion.x, event.xmotion.y);
            break;
        case KeyPress:
            /* Index 0 is the key's unshifted symbol. */
            running = XLookupKeysym(&event.xkey, 0) != XK_Escape;
            break;
        case ClientMessage:
            /* Asking for WM_DELETE_WINDOW turns a window manager's close into this message, so the
               loop can end and clean up. */
            running = (Atom)event.xclient.data.l[0] != deleteWindow;
            break;
        }
    }
    glXMakeCurrent(display, None, NULL);
    glXDestroyContext(display, context);
    XCloseDisplay(display);
    return 0;
}
