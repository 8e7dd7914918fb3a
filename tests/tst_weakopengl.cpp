#include "Desktops.h"
#include "Launchers.h"
#include "Picture.h"
#include "Program.h"
#include "Wait.h"

#include <QtTest>

#include <X11/keysym.h>

#include <memory>
#include <sys/wait.h>

// The installed program on an OpenGL that cannot carry the toolkit's OpenGL
// widget, as on a machine with only an old or generic driver: Mesa cut down
// to an old version or to no framebuffer objects. On Linux the program must
// end with status 1 and say what is missing, never crash or stay up blank.
// A build that carries an OpenGL of its own, as a Windows build under Wine
// (whose OpenGL is the host's Mesa) does, draws the triangle all the same
// with it; with that one cut down too, it ends as on Linux, and shows the
// same text in a message box that the user answers where the system has
// them. It runs on the desktop that GLTRIANGLE_DESKTOP names, started as
// GLTRIANGLE_LAUNCHER says ("native", the default, or "wine").
class tst_WeakOpenGL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void weakOpenGL_data();
    void weakOpenGL();

private:
    std::string errorPath() const { return dir.filePath("stderr.txt").toStdString(); }
    QStringList errorLines() const;
    bool answerMessageBox(Program &program);

    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Launcher> launcher;
    QTemporaryDir dir;
};

static const int timeoutMs = 20000;
static const char noFramebuffers[] = "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object";

void tst_WeakOpenGL::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    desktop = makeDesktop(qEnvironmentVariable("GLTRIANGLE_DESKTOP").toStdString());
    QVERIFY2(desktop && desktop->isRunning(), "no desktop");
    launcher = makeLauncher(qEnvironmentVariable("GLTRIANGLE_LAUNCHER", "native").toStdString(),
                            *desktop);
    QVERIFY2(launcher && launcher->isReady(), "no launcher");
    if (launcher->has(Launcher::Capability::OwnOpenGL)) {
        // A Windows build ships with it, and falls back to it where the
        // system's OpenGL is too weak.
        const QFileInfo program(qEnvironmentVariable("GLTRIANGLE"));
        QVERIFY2(QFileInfo(program.dir(), "opengl32sw.dll").exists(),
                 "no opengl32sw.dll beside the program");
    }
    QVERIFY(dir.isValid());
}

QStringList tst_WeakOpenGL::errorLines() const
{
    QFile file(QString::fromStdString(errorPath()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The C runtime's text mode ends lines in CRLF on Windows.
    return QString::fromLocal8Bit(file.readAll()).remove('\r').split('\n', Qt::SkipEmptyParts);
}

// The message box: the program's one window, titled with its name and smaller
// than the program's own window would be; Enter answers it as its OK button
// does.
bool tst_WeakOpenGL::answerMessageBox(Program &program)
{
    const bool shown = waitUntil(
        [&] {
            const Rect box = desktop->window(program.pid());
            return (!box.isEmpty() && box.width < 800
                    && desktop->title(program.pid()) == "gltriangle")
                || program.hasExited();
        },
        timeoutMs);
    if (!shown || program.hasExited() || !desktop->waitForFocus(program.pid(), timeoutMs))
        return false;
    desktop->input().pressKey(XK_Return);
    desktop->input().releaseKey(XK_Return);
    return true;
}

void tst_WeakOpenGL::weakOpenGL_data()
{
    QTest::addColumn<QByteArray>("integration");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("framebuffers");
    QTest::addColumn<bool>("softwareCut");
    // The line on standard error; empty for the triangle.
    QTest::addColumn<QString>("expected");

    const QString needed = "; needs OpenGL 2.0 or later with framebuffer objects";
    // An old driver, and Windows' own generic one, which is 1.1 without
    // framebuffer objects. Without framebuffer objects Mesa offers 2.1.
    struct Cut
    {
        const char *version;
        bool framebuffers;
    };
    const Cut cuts[] = {{"1.1", true}, {"1.4", true}, {"1.1", false}, {"", false}};
    const auto name = [](const Cut &cut) {
        return QString("OpenGL %1%2")
            .arg(*cut.version ? cut.version : "2.1")
            .arg(cut.framebuffers ? "" : " without framebuffer objects");
    };
    const auto missing = [&](const Cut &cut) {
        return (*cut.version ? QString("OpenGL %1 is too old").arg(cut.version)
                             : QString("OpenGL 2.1 has no framebuffer objects"))
            + needed;
    };

    if (!launcher->has(Launcher::Capability::OwnOpenGL)) {
        for (const QByteArray integration : {"xcb_egl", "xcb_glx"}) {
            // Mesa's EGL makes no context at all below 2.0; GLX makes one of
            // the version asked for.
            const bool egl = integration == "xcb_egl";
            for (const Cut &cut : cuts) {
                QTest::addRow("%s, %s", integration.constData(), qPrintable(name(cut)))
                    << integration << QByteArray(cut.version) << cut.framebuffers << false
                    << (egl && *cut.version ? "no OpenGL context could be made" + needed
                                            : missing(cut));
            }
        }
        return;
    }
    for (const Cut &cut : cuts) {
        // Wine's Direct3D, which the process loads, runs on the host's
        // OpenGL and calls a null function of it on 1.1 without framebuffer
        // objects; on Windows Direct3D does not depend on OpenGL.
        if (!cut.framebuffers && *cut.version)
            continue;
        QTest::addRow("%s", qPrintable(name(cut)))
            << QByteArray() << QByteArray(cut.version) << cut.framebuffers << false << QString();
    }
    QTest::newRow("the software OpenGL cut down too")
        << QByteArray() << QByteArray("1.1") << false << true << missing(cuts[2]);
}

void tst_WeakOpenGL::weakOpenGL()
{
    QFETCH(QByteArray, integration);
    QFETCH(QByteArray, version);
    QFETCH(bool, framebuffers);
    QFETCH(bool, softwareCut);
    QFETCH(QString, expected);

    if (launcher->has(Launcher::Capability::OwnOpenGL)) {
        // The program's own OpenGL is cut down with the system's, or else
        // at its own version, softpipe's 3.3, with every extension it has.
        QVERIFY(launcher->setOwnOpenGLVariable("MESA_GL_VERSION_OVERRIDE",
                                               softwareCut ? "" : "3.3COMPAT"));
        QVERIFY(launcher->setOwnOpenGLVariable("MESA_EXTENSION_OVERRIDE",
                                               softwareCut ? "" : "+GL_ARB_framebuffer_object"));
    }
    Program program;
    program.setEnvironment("LIBGL_ALWAYS_SOFTWARE", "1");
    if (!integration.isEmpty())
        program.setEnvironment("QT_XCB_GL_INTEGRATION", integration.toStdString());
    if (!version.isEmpty())
        program.setEnvironment("MESA_GL_VERSION_OVERRIDE", version.toStdString());
    if (!framebuffers)
        program.setEnvironment("MESA_EXTENSION_OVERRIDE", noFramebuffers);
    program.setErrorFile(errorPath());
    QVERIFY(program.start(
        launcher->prepare(program, *desktop, {qgetenv("GLTRIANGLE").toStdString()})));

    if (expected.isEmpty()) {
        Rect window;
        QVERIFY2(waitForTriangle(*desktop, program.pid(), window, timeoutMs),
                 qPrintable("no triangle; " + errorLines().join(" | ")));
        const std::string mismatch = windowMismatch(*desktop, window);
        QVERIFY2(mismatch.empty(), mismatch.c_str());
        desktop->close(program.pid());
        QVERIFY(waitUntil([&] { return program.hasExited(); }, timeoutMs));
        QVERIFY(WIFEXITED(program.status()));
        QCOMPARE(WEXITSTATUS(program.status()), 0);
        return;
    }
    if (launcher->has(Launcher::Capability::ShowsMessageBoxes))
        QVERIFY2(answerMessageBox(program),
                 qPrintable("no message box; " + errorLines().join(" | ")));
    QVERIFY2(waitUntil([&] { return program.hasExited(); }, timeoutMs), "the program stayed up");
    const QStringList lines = errorLines();
    QVERIFY2(WIFEXITED(program.status()),
             qPrintable(QString("ended by signal %1; %2")
                            .arg(WTERMSIG(program.status()))
                            .arg(lines.join(" | "))));
    QCOMPARE(WEXITSTATUS(program.status()), 1);
    QVERIFY2(lines.contains("gltriangle: " + expected), qPrintable(lines.join(" | ")));
}

QTEST_GUILESS_MAIN(tst_WeakOpenGL)
#include "tst_weakopengl.moc"
