#include "process.h"
#include "variants.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef GLTRIANGLE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef GLTRIANGLE_PLATFORM_INTERFACE
#include <QGuiApplication>
#include <QWindow>
#include <X11/Xlib.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>
// Xlib's event name, which would hide the toolkit's.
#undef Expose
#endif

// A program started with a standard descriptor closed, as a launcher or a
// daemonising script may do, would hand that number to the next descriptor it
// opens: a pipe or the display connection would then be taken for standard
// input, output or error. Each closed one is opened on /dev/null first.
static void openClosedStandardDescriptors()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

// Ctrl+C, kill and a closed terminal end the program the way Escape does, so
// that the window closes and the printed lines reach the output. The handler
// keeps the first signal caught and wakes the event loop through this pipe;
// what the pipe holds is only the wake-up, the signal kept is what counts.
static int stopPipe[2] = {-1, -1};
static const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
static volatile sig_atomic_t caughtStopSignal = 0;

static void onStopSignal(int sig)
{
    const int saved = errno;
    if (!caughtStopSignal)
        caughtStopSignal = sig;
    const char wake = 0;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &wake, 1);
    errno = saved;
}

static void emptyStopPipe()
{
    char bytes[64];
    while (read(stopPipe[0], bytes, sizeof bytes) > 0) { }
}

// A signal ignored by whoever started the program, such as SIGINT for a
// background job, stays ignored. A second one of the same kind ends the
// program at once, should the first not get through.
static void catchStopSignals()
{
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Only where /dev/null could not be opened might the pipe sit on a
    // standard descriptor, where anyone's writes would reach it: then there
    // is no catching.
    if (stopPipe[0] <= STDERR_FILENO || stopPipe[1] <= STDERR_FILENO) {
        close(stopPipe[0]);
        close(stopPipe[1]);
        stopPipe[0] = stopPipe[1] = -1;
        return;
    }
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

// Qt's Wayland client (5.15 and 6.4) reads the display in a thread of its
// own, and each turn of the event loop prepares that thread's next read. The
// read prepared in the last turn may not have been taken yet when the
// teardown tells the thread to stop, as where the program's threads share
// one busy core: the thread then ends without cancelling it, and the
// toolkit's other reading thread waits for that read for ever. A round trip
// as the teardown begins waits until the thread has taken it; with the event
// loop over, nothing prepares another.
static void finishDisplayReads()
{
#ifdef GLTRIANGLE_PLATFORM_INTERFACE
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = native
        ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"))
        : nullptr;
    if (display)
        wl_display_roundtrip(display);
#endif
}

// The toolkit's GLX goes through Xlib, whose handler of a broken
// connection follows the toolkit's line with two of its own and exits. The
// program's handler says it once and ends there, as the toolkit does on its
// own connection.
static int endOnBrokenConnection(Display *)
{
    fflush(stdout);
    printProgramLine(QStringLiteral("the X11 connection broke"));
    _exit(1);
}

// The application object opens the window system, and the toolkit ends a
// start without one with a fatal message, which aborts and leaves a core. At
// that point the program ends instead with status 1, with a line that says
// how to choose a display. A fatal message later in a run is a bug to debug:
// the toolkit's handler is back by then.
//
// Until then the toolkit's messages are held. Where the platform plugin
// itself has said why it could not start, such as "could not connect to
// display :87", that line is all the user needs: the toolkit's further
// lines advise reinstalling, which is wrong when the display is the cause.
// Where the plugin could not even load, that advice is right, and every
// line is shown.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString message;
};

static QtMessageHandler toolkitMessageHandler = nullptr;
static std::vector<HeldMessage> heldMessages;

static const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

static void showMessage(const HeldMessage &held)
{
    const QMessageLogContext context(orNull(held.file), held.line, orNull(held.function),
                                     orNull(held.category));
    toolkitMessageHandler(held.type, context, held.message);
}

// The platform plugin's own warning just before the toolkit's first word on
// loading it ("Could not load the Qt platform plugin ... even though it was
// found"), or null where the plugin said nothing, as when it could not load.
static const HeldMessage *platformPluginReason()
{
    const auto loading
        = std::find_if(heldMessages.begin(), heldMessages.end(),
                       [](const HeldMessage &held) { return held.category == "qt.qpa.plugin"; });
    if (loading == heldMessages.begin() || loading == heldMessages.end())
        return nullptr;
    const HeldMessage &before = *(loading - 1);
    return before.type == QtWarningMsg || before.type == QtCriticalMsg ? &before : nullptr;
}

static void onStartMessage(QtMsgType type, const QMessageLogContext &context,
                           const QString &message)
{
    heldMessages.push_back({type, QByteArray(context.file), QByteArray(context.function),
                            QByteArray(context.category), context.line, message});
    if (type != QtFatalMsg)
        return;
    if (const HeldMessage *reason = platformPluginReason()) {
        showMessage(*reason);
    } else {
        for (const HeldMessage &held : heldMessages)
            showMessage(held);
    }
    printProgramLine(QStringLiteral("no display could be opened; choose one with DISPLAY (X11), "
                                    "WAYLAND_DISPLAY (Wayland) or QT_QPA_PLATFORM (the toolkit's "
                                    "platform)"));
    _exit(1);
}

void prepareProcess()
{
#ifdef GLTRIANGLE_WITHOUT_PROCESS_CARE // a variant's switch (variants.h)
    return;
#endif
    openClosedStandardDescriptors();
    // The pointer lines are best effort: a reader that has gone away must
    // not end the program.
    signal(SIGPIPE, SIG_IGN);
    catchStopSignals();
}

// Every resize frees the window-sized buffers and allocates new ones. Left to
// itself, glibc raises its mmap threshold at the first such free and serves
// later buffers from the heap, whose freed space it keeps, so memory use
// creeps up with resizing; at the fixed default threshold they go back. Fixed
// from the start, it would map and unmap each of the start's hundreds of
// short-lived large blocks afresh, which costs the start several
// milliseconds; resizing comes after the first frame.
void returnFreedBuffers()
{
#ifdef GLTRIANGLE_WITHOUT_PROCESS_CARE // a variant's switch (variants.h)
    return;
#endif
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void holdStartMessages()
{
    toolkitMessageHandler = qInstallMessageHandler(onStartMessage);
}

void releaseStartMessages()
{
    qInstallMessageHandler(toolkitMessageHandler);
    for (const HeldMessage &held : heldMessages)
        showMessage(held);
    heldMessages.clear();
}

void lightenTeardown()
{
    qAddPostRoutine(releaseFontConfiguration);
}

void endOnBrokenX11Connection()
{
#ifdef GLTRIANGLE_PLATFORM_INTERFACE
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && native
        && native->nativeResourceForIntegration("display"))
        XSetIOErrorHandler(endOnBrokenConnection);
#endif
}

void settleDisplayBeforeTeardown()
{
#ifdef GLTRIANGLE_WITHOUT_TEARDOWN_SETTLE // a variant's switch (variants.h)
    return;
#endif
    qAddPostRoutine(finishDisplayReads);
}

#ifdef GLTRIANGLE_PLATFORM_INTERFACE
namespace {
// The toolkit tells a Wayland compositor the window's size only while the
// window counts as shown, and counts it as hidden while the compositor is
// slow to answer its frames. A size that comes then stays untold: mutter
// goes on with the old one, and starts the user's next resize from it. The
// toolkit's own setting of the same place and size tells it again.
class SizeReteller : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && window->handle())
            window->handle()->setGeometry(window->handle()->geometry());
        return false;
    }
};
}
#endif

void retellSizeOnShowingAgain(QWidget &window)
{
#ifdef GLTRIANGLE_PLATFORM_INTERFACE
    QWindow *shown = window.windowHandle();
    if (shown && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        shown->installEventFilter(new SizeReteller(shown));
#else
    (void)window;
#endif
}

void closeOnStopSignal(QWidget &window)
{
    if (stopPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        emptyStopPipe();
        if (caughtStopSignal)
            window.close();
    });
}

// The teardown has no window to close: a signal then ends the program as
// the system's default has it, and the lines are out already. One caught
// before keeps its place.
void stopCatchingStopSignals()
{
    for (const int sig : stopSignals) {
        struct sigaction action = {};
        sigaction(sig, nullptr, &action);
        if (action.sa_handler == onStopSignal)
            signal(sig, SIG_DFL);
    }
}

// After a stop signal, the program ends as that signal ends a process, so a
// shell still sees 130, 143 or 129; the lines go out first.
void endAsStopped()
{
    const int sig = caughtStopSignal;
    if (!sig)
        return;
    fflush(stdout);
    signal(sig, SIG_DFL);
    raise(sig);
}
