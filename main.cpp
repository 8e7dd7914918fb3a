#include "GLWidget.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef GLTRIANGLE_FONTCONFIG
#include <fontconfig/fontconfig.h>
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

#ifdef Q_OS_UNIX
// Ctrl+C, kill and a closed terminal end the program the way Escape does, so
// that the window closes and the printed lines reach the output; the handler
// only passes the signal's number to the event loop through this pipe.
static int stopPipe[2] = {-1, -1};
static const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
static int receivedStopSignal = 0;

static void onStopSignal(int sig)
{
    const int saved = errno;
    const unsigned char number = sig;
    // A full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &number, 1);
    errno = saved;
}

// The stop signal waiting in the pipe, or 0.
static int takeStopSignal()
{
    unsigned char number = 0;
    return read(stopPipe[0], &number, 1) == 1 ? number : 0;
}
#endif

// A signal ignored by whoever started the program, such as SIGINT for a
// background job, stays ignored. A second one of the same kind ends the
// program at once, should the first not get through.
static void catchStopSignals()
{
#ifdef Q_OS_UNIX
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    for (const int sig : stopSignals) {
        struct sigaction action = {};
        sigaction(sig, nullptr, &action);
        if (action.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
#endif
}

static void closeOnStopSignal(QWidget &window)
{
#ifdef Q_OS_UNIX
    if (stopPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        receivedStopSignal = takeStopSignal();
        window.close();
    });
#else
    Q_UNUSED(window);
#endif
}

// After a stop signal, the program ends as that signal ends a process, so a
// shell still sees 130, 143 or 129; the lines go out first.
static void endAsStopped()
{
#ifdef Q_OS_UNIX
    if (!receivedStopSignal && stopPipe[0] >= 0)
        receivedStopSignal = takeStopSignal();
    if (!receivedStopSignal)
        return;
    fflush(stdout);
    signal(receivedStopSignal, SIG_DFL);
    raise(receivedStopSignal);
#endif
}

// The toolkit's teardown destroys the current font configuration, and asking
// for it loads the whole system configuration first, although the program
// draws no text. An empty configuration made current beforehand is all there
// is left to destroy. This runs as the application object's destruction
// begins: the window is gone by then (it is destroyed first, while the
// toolkit it needs still stands), and the toolkit's own teardown is yet to
// come.
static void releaseFontConfiguration()
{
#ifdef GLTRIANGLE_FONTCONFIG
    FcConfig *empty = FcConfigCreate();
    FcConfigSetCurrent(empty);
    FcConfigDestroy(empty); // the current configuration holds its own reference
#endif
}

// Qt 6.4's wayland platform makes the first frame without room for the title
// bar it draws itself, then takes the title bar off the size the compositor
// confirms: mutter's answer to 800x600 leaves an inside of 794x567. Asked
// once more by the second frame, the size holds. Elsewhere the window keeps
// the size asked for, so nothing changes.
static void keepStartSize(GLWidget &window)
{
    const QSize asked = window.size();
    auto frames = std::make_shared<int>(0);
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(
        &window, &QOpenGLWidget::frameSwapped, &window, [&window, asked, frames, watch] {
            const QMargins margins = window.windowHandle()->frameMargins();
            const QSize shrunk
                = asked - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
            if (!margins.isNull() && window.size() == shrunk)
                window.resize(asked);
            if (++*frames == 2)
                QObject::disconnect(*watch);
        });
}

int main(int argc, char *argv[])
{
    protectStandardOutput();
    returnFreedBuffers();
    preferEglOnX11();
    catchStopSignals();
    int status;
    {
        QApplication app(argc, argv);
        qAddPostRoutine(releaseFontConfiguration);
        GLWidget window;
        window.resize(800, 600);
        window.show();
        keepStartSize(window);
        closeOnStopSignal(window);
        status = app.exec();
    }
    endAsStopped();
    return status;
}
