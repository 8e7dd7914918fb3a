#include "Program.h"
#include "VirtualDisplay.h"
#include "WinePrefix.h"
#include "XDriver.h"

#include <QtTest>

#include <X11/keysym.h>

#include <memory>
#include <sys/wait.h>

// The installed program on an OpenGL that cannot carry the toolkit's OpenGL
// widget, as on a machine with only an old or generic driver: Mesa cut down
// to an old version or to no framebuffer objects. The program must end with
// status 1 and say what is missing, never crash or stay up blank. A Windows
// build (a .exe) runs through Wine, where the same text shows in a message
// box that the user answers.
class tst_WeakOpenGL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saysWhatIsMissing_data();
    void saysWhatIsMissing();

private:
    std::string errorPath() const { return dir.filePath("stderr.txt").toStdString(); }
    QStringList errorLines() const;

    bool windows = false;
    std::unique_ptr<VirtualDisplay> screen;
    std::unique_ptr<WinePrefix> wine;
    std::unique_ptr<XDriver> x;
    QTemporaryDir dir;
};

static const int timeoutMs = 20000;

void tst_WeakOpenGL::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    windows = qEnvironmentVariable("GLTRIANGLE").endsWith(".exe");
    // A window manager gives Wine's message box the keyboard focus.
    screen = std::make_unique<VirtualDisplay>(VirtualDisplay::Manager::Openbox);
    QVERIFY2(!screen->name().empty(), "no virtual display with a window manager");
    if (windows) {
        wine = std::make_unique<WinePrefix>(screen->name());
        QVERIFY2(!wine->path().empty(), "no Wine prefix");
    }
    x = std::make_unique<XDriver>(screen->name());
    QVERIFY(x->isOpen());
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

void tst_WeakOpenGL::saysWhatIsMissing_data()
{
    QTest::addColumn<QByteArray>("integration");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    const QString needed = "; needs OpenGL 2.0 or later with framebuffer objects";
    const QByteArray noFramebuffers = "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object";
    // Mesa's EGL makes no context at all below 2.0; GLX makes one of the
    // version asked for. Without framebuffer objects Mesa offers 2.1.
    if (!qEnvironmentVariable("GLTRIANGLE").endsWith(".exe")) {
        for (const char *integration : {"xcb_egl", "xcb_glx"}) {
            const bool egl = integration == QByteArray("xcb_egl");
            for (const char *version : {"1.1", "1.4"}) {
                QTest::addRow("%s, OpenGL %s", integration, version)
                    << QByteArray(integration) << QByteArray("MESA_GL_VERSION_OVERRIDE")
                    << QByteArray(version)
                    << (egl ? "no OpenGL context could be made" + needed
                            : QString("OpenGL %1 is too old").arg(version) + needed);
            }
            QTest::addRow("%s, no framebuffer objects", integration)
                << QByteArray(integration) << QByteArray("MESA_EXTENSION_OVERRIDE")
                << noFramebuffers << "OpenGL 2.1 has no framebuffer objects" + needed;
        }
        return;
    }
    // Under Wine the system's OpenGL is Wine's, drawn with the host's Mesa.
    for (const char *version : {"1.1", "1.4"}) {
        QTest::addRow("OpenGL %s", version)
            << QByteArray() << QByteArray("MESA_GL_VERSION_OVERRIDE") << QByteArray(version)
            << QString("OpenGL %1 is too old").arg(version) + needed;
    }
    QTest::newRow("no framebuffer objects")
        << QByteArray() << QByteArray("MESA_EXTENSION_OVERRIDE") << noFramebuffers
        << "OpenGL 2.1 has no framebuffer objects" + needed;
}

void tst_WeakOpenGL::saysWhatIsMissing()
{
    QFETCH(QByteArray, integration);
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    Program program;
    if (wine)
        wine->prepare(program);
    program.setEnvironment("DISPLAY", screen->name());
    program.setEnvironment("LIBGL_ALWAYS_SOFTWARE", "1");
    if (!integration.isEmpty())
        program.setEnvironment("QT_XCB_GL_INTEGRATION", integration.toStdString());
    program.setEnvironment(variable.toStdString(), value.toStdString());
    program.setErrorFile(errorPath());
    QVERIFY(program.start({qgetenv("GLTRIANGLE").toStdString()}));

    if (windows) {
        // The message box, the program's one window, titled with its name;
        // Enter answers it as its OK button does.
        XDriver::Window box = 0;
        QVERIFY2(waitUntil(
                     [&] {
                         box = x->findWindow(program.pid());
                         return (box && x->title(box) == "gltriangle") || program.hasExited();
                     },
                     timeoutMs),
                 "no message box");
        QVERIFY2(box && !program.hasExited(), "the program ended without a message box");
        QVERIFY2(x->geometry(box).width < 800, "a window larger than a message box");
        QVERIFY(waitUntil([&] { return x->hasFocus(box); }, timeoutMs));
        x->pressKey(XK_Return);
        x->releaseKey(XK_Return);
    }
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
