#include "OpenGLSupport.h"

#include "process.h"
#include "variants.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#ifdef GLTRIANGLE_PLATFORM_INTERFACE
#include <wayland-client.h>
#endif

struct xcb_connection_t;

// Mesa's EGL without direct rendering (its software rasterizer, as on Xvfb
// or a remote display) puts each frame in requests of the connection's
// maximum length, and libxcb gives that as 0 once the connection is broken:
// Mesa's sum then wraps, and a frame put as the server dies goes round up to
// 2^31 times, a whole core busy for tens of seconds before the toolkit sees
// the broken connection and ends the program. On a broken connection the
// program answers the core protocol's limit instead, so that such a frame is
// a few requests that go nowhere; otherwise libxcb answers. The program
// exports this function (CMakeLists.txt), so that it stands for libxcb's in
// every library.
extern "C" __attribute__((visibility("default"))) uint32_t
xcb_get_maximum_request_length(xcb_connection_t *connection)
{
    using Function = uint32_t (*)(xcb_connection_t *);
    static const auto libxcbs
        = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "xcb_get_maximum_request_length"));
    const uint32_t length = libxcbs ? libxcbs(connection) : 0;
    return length ? length : UINT16_MAX;
}

#ifdef GLTRIANGLE_PLATFORM_INTERFACE
// Mesa's software rasterizer on Wayland waits in a frame's swap for the
// compositor to give a buffer back. Where the compositor has died, the wait
// fails, and Mesa goes on to draw into the buffer it did not get: a frame
// drawn as the compositor dies, as while the window is being resized, would
// crash the program. A wait that fails on a broken connection ends the
// program here instead, with status 1 and a line that says why, where the
// toolkit would have ended it had it seen the broken connection first. The
// program exports this function too.
extern "C" __attribute__((visibility("default"))) int
wl_display_dispatch_queue(wl_display *display, wl_event_queue *queue)
{
    using Function = int (*)(wl_display *, wl_event_queue *);
    static const auto libwaylands
        = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "wl_display_dispatch_queue"));
    const int dispatched = libwaylands ? libwaylands(display, queue) : -1;
    if (dispatched == -1 && wl_display_get_error(display) != 0) {
        fflush(stdout);
        printProgramLine(QStringLiteral("the Wayland connection broke"));
        _exit(1);
    }
    return dispatched;
}
#endif

void chooseOpenGL()
{
#ifdef GLTRIANGLE_WITHOUT_EGL_CHOICE // a variant's switch (variants.h)
    return;
#endif
    // The system's OpenGL is the only one there is. On X11 the toolkit's EGL
    // integration brings the first frame up sooner than its GLX one; a
    // choice in the environment still wins.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

// X11's and Wayland's toolkit makes the view's context as it shows the
// window and draws nothing before the event loop: the view's own context
// answers then, at no cost of a context of its own.
QString missingOpenGLBeforeWindow()
{
    return QString();
}

void reportMissingOpenGL(const QString &missing)
{
    printProgramLine(missing);
}
