#include "GLWidget.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

// The pointer lines are best effort: a reader that has gone away or a missing
// standard output must neither end the program nor let the display connection
// take over descriptor 1.
static void protectStandardOutput()
{
#ifdef Q_OS_UNIX
    signal(SIGPIPE, SIG_IGN);
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        const int fd = open("/dev/null", O_WRONLY);
        if (fd >= 0 && fd != STDOUT_FILENO) {
            dup2(fd, STDOUT_FILENO);
            close(fd);
        }
    }
#endif
}

// Every resize frees the window-sized buffers and allocates new ones. Left to
// itself, glibc raises its mmap threshold at the first such free and serves
// later buffers from the heap, whose freed space it keeps, so memory use
// creeps up with resizing; at the fixed default threshold they go back.
static void returnFreedBuffers()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// On X11 the toolkit's EGL integration brings the first frame up sooner than
// its GLX one; a choice in the environment still wins.
static void preferEglOnX11()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

int main(int argc, char *argv[])
{
    protectStandardOutput();
    returnFreedBuffers();
    preferEglOnX11();
    QApplication app(argc, argv);
    GLWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
