#include "CloseAfterFrameAnswer.h"
#include "GLWidget.h"
#include "OpenGLSupport.h"
#include "StartSizeKeeper.h"
#include "process.h"
#include "variants.h"

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <memory>

// Runs job at each of the window's frames until it returns true.
static void atFramesUntil(GLWidget &window, std::function<bool()> job)
{
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&window, &QOpenGLWidget::frameSwapped, &window,
                                   [connection, job = std::move(job)] {
                                       if (job())
                                           QObject::disconnect(*connection);
                                   });
}

static void keepStartSize(GLWidget &window)
{
#ifdef GLTRIANGLE_WITHOUT_START_SIZE_WATCH // a variant's switch (variants.h)
    return;
#endif
    new StartSizeKeeper(window.windowHandle());
}

static void closeAfterFrameAnswer(GLWidget &window)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        new CloseAfterFrameAnswer(window);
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
        endOnBrokenX11Connection();
        lightenTeardown();
        settleDisplayBeforeTeardown();
        if (const QString missing = missingOpenGLBeforeWindow(); !missing.isEmpty()) {
            reportMissingOpenGL(missing);
            return 1;
        }
        GLWidget window;
        // The view tells, as it is shown, an OpenGL that cannot carry it. The
        // program ends there and then, before the toolkit's next step crashes
        // and before any frame, as a start without a display ends.
        QObject::connect(&window, &GLWidget::openGLFallsShort, [](const QString &missing) {
            reportMissingOpenGL(missing);
            std::_Exit(1);
        });
        window.resize(800, 600);
        window.show();
#ifdef GLTRIANGLE_BUSY_START // a variant's switch (variants.h)
        // The tests' variant of a start on a busy machine: a frame more
        // before the compositor's answer to the size.
        atFramesUntil(window, [&window] {
            window.update();
            return true;
        });
#endif
        keepStartSize(window);
        retellSizeOnShowingAgain(window);
        // Freed buffers go back from the first frame on: resizing comes
        // after it.
        atFramesUntil(window, [] {
            returnFreedBuffers();
            return true;
        });
        closeOnStopSignal(window);
        closeAfterFrameAnswer(window);
        status = app.exec();
        stopCatchingStopSignals();
    }
    endAsStopped();
    return status;
}
