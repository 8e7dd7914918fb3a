#include "GLWidget.h"
#include "OpenGLSupport.h"
#include "process.h"

#include <QApplication>
#include <QWindow>

#include <memory>

// Qt 6.4's wayland platform makes the first frame without room for the title
// bar it draws itself, then takes the title bar off the size the compositor
// confirms: mutter's answer to 800x600 leaves an inside of 794x567. Asked
// once more by the second frame, the size holds; later frames are the
// user's. Elsewhere the window keeps the size asked for, so nothing changes.
static void keepStartSize(GLWidget &window)
{
#ifdef GLTRIANGLE_WITHOUT_START_SIZE_WATCH
    return; // the benchmark's variant that measures the watch
#endif
    const QSize asked = window.size();
    QObject::connect(
        &window, &QOpenGLWidget::frameSwapped, &window, [&window, asked, frames = 0]() mutable {
            if (++frames > 2)
                return;
            const QMargins margins = window.windowHandle()->frameMargins();
            const QSize shrunk
                = asked - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
            if (!margins.isNull() && window.size() == shrunk)
                window.resize(asked);
        });
}

// Runs job once, as the window's first frame is up.
static void afterFirstFrame(GLWidget &window, void (*job)())
{
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection
        = QObject::connect(&window, &QOpenGLWidget::frameSwapped, &window, [connection, job] {
              QObject::disconnect(*connection);
              job();
          });
}

int main(int argc, char *argv[])
{
    prepareProcess();
    chooseOpenGL();
    int status;
    {
        holdStartMessages();
        QApplication app(argc, argv);
        releaseStartMessages();
        lightenTeardown();
        if (!openGLSuffices())
            return 1;
        GLWidget window;
        window.resize(800, 600);
        window.show();
        keepStartSize(window);
        afterFirstFrame(window, returnFreedBuffers);
        closeOnStopSignal(window);
        status = app.exec();
    }
    endAsStopped();
    return status;
}
