#include "OpenGLSupport.h"

#include "process.h"

#include <cstdint>
#include <dlfcn.h>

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

void chooseOpenGL()
{
#ifdef GLTRIANGLE_WITHOUT_EGL_CHOICE
    return; // the benchmark's variant that measures the choice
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
