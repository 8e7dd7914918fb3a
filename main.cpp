#include "GLWidget.h"
#include "OpenGLSupport.h"
#include "process.h"

#include <QApplication>

// On X11 the toolkit's EGL integration brings the first frame up sooner than
// its GLX one; a choice in the environment still wins.
static void preferEglOnX11()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

int main(int argc, char *argv[])
{
    prepareProcess();
    preferEglOnX11();
    chooseOpenGL();
    int status;
    {
        startingApplication();
        QApplication app(argc, argv);
        applicationStarted();
        if (!openGLSuffices())
            return 1;
        GLWidget window;
        window.resize(800, 600);
        window.show();
        closeOnStopSignal(window);
        status = app.exec();
    }
    endAsStopped();
    return status;
}
