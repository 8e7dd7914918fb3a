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
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("framebuffers");
    QTest::addColumn<QString>("expected");

    const QString needed = "; needs OpenGL 2.0 or later with framebuffer objects";
    // An old driver, and Windows' own generic one, which is 1.1 without
    // framebuffer objects.
    struct Cut
    {
        const char *version;
        bool framebuffers;
    };
    const Cut cuts[] = {{"1.1", true}, {"1.4", true}, {"1.1", false}, {"", false}};
    const bool windows = qEnvironmentVariable("GLTRIANGLE").endsWith(".exe");
    // Under Wine the system's OpenGL is Wine's, drawn with the host's Mesa.
    const QList<QByteArray> integrations
        = windows ? QList<QByteArray>{QByteArray()} : QList<QByteArray>{"xcb_egl", "xcb_glx"};
    for (const QByteArray &integration : integrations) {
        // Mesa's EGL makes no context at all below 2.0; GLX makes one of the
        // version asked for. Without framebuffer objects Mesa offers 2.1.
        const bool egl = integration == "xcb_egl";
        for (const Cut &cut : cuts) {
            const QString version = *cut.version ? cut.version : "2.1";
            QString expected
                = version + (*cut.version ? " is too old" : " has no framebuffer objects");
            if (egl && *cut.version)
                expected = "no OpenGL context could be made";
            QTest::addRow("%s%sOpenGL %s%s", integration.constData(),
                          integration.isEmpty() ? "" : ", ", qPrintable(version),
                          cut.framebuffers ? "" : " without framebuffer objects")
                << integration << QByteArray(cut.version) << cut.framebuffers
                << (expected.startsWith("no") ? expected : "OpenGL " + expected) + needed;
        }
    }
}

void tst_WeakOpenGL::saysWhatIsMissing()
{
    QFETCH(QByteArray, integration);
    QFETCH(QByteArray, version);
    QFETCH(bool, framebuffers);
    QFETCH(QString, expected);

    Program program;
    if (wine)
        wine->prepare(program);
    program.setEnvironment("DISPLAY", screen->name());
    program.setEnvironment("LIBGL_ALWAYS_SOFTWARE", "1");
    if (!integration.isEmpty())
        program.setEnvironment("QT_XCB_GL_INTEGRATION", integration.toStdString());
    if (!version.isEmpty())
        program.setEnvironment("MESA_GL_VERSION_OVERRIDE", version.toStdString());
    if (!framebuffers)
        program.setEnvironment("MESA_EXTENSION_OVERRIDE",
                               "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object");
    program.setErrorFile(errorPath());
    QVERIFY(program.start({qgetenv("GLTRIANGLE").toStdString()}));

    if (windows) {
        // The message box: the program's one window by then, titled with its
        // name and smaller than the program's own window, which is hidden
        // before the box shows. Enter answers it as its OK button does.
        XDriver::Window box = 0;
        const bool shown = waitUntil(
            [&] {
                box = x->findWindow(program.pid());
                return (box && x->title(box) == "gltriangle" && x->geometry(box).width < 800)
                    || program.hasExited();
            },
            timeoutMs);
        QVERIFY2(shown && !program.hasExited(),
                 qPrintable("no message box; " + errorLines().join(" | ")));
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
