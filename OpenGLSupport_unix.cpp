#include "OpenGLSupport.h"

#include "process.h"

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
