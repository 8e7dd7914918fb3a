#include "Program.h"
#include "Triangle.h"
#include "VirtualDisplay.h"
#include "WinePrefix.h"
#include "XDriver.h"

#include <QtTest>

#include <X11/keysym.h>

#include <memory>
#include <sys/wait.h>

// The installed program over a long run, at rest, and when its X server goes.
// A Windows build (a .exe) runs through Wine.
class tst_Endurance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void soak();
    void idle();
    void serverKilled();

private:
    bool start(Program &program, VirtualDisplay &screen, XDriver &x);

    bool windows = false;
    std::unique_ptr<WinePrefix> wine;
    QTemporaryDir dir;
    ShownWindow shown;
};

static const int timeoutMs = 20000;

void tst_Endurance::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    QVERIFY(dir.isValid());
    windows = qEnvironmentVariable("GLTRIANGLE").endsWith(".exe");
}

bool tst_Endurance::start(Program &program, VirtualDisplay &screen, XDriver &x)
{
    if (screen.name().empty())
        return false;
    // Each case has a display of its own, and Wine's desktop stays on the
    // one it started on: a prefix for each.
    if (windows) {
        wine = std::make_unique<WinePrefix>(screen.name());
        if (wine->path().empty())
            return false;
        wine->prepare(program);
    }
    program.setEnvironment("DISPLAY", screen.name());
    return x.isOpen() && program.start({qgetenv("GLTRIANGLE").toStdString()})
        && waitForTriangle(x, program.pid(), shown, timeoutMs);
}

void tst_Endurance::soak()
{
    VirtualDisplay screen(VirtualDisplay::Manager::Openbox);
    XDriver x(screen.name());
    Program program;
    const std::string output = dir.filePath("soak.txt").toStdString();
    program.setOutput(Program::Output::File, output);
    QVERIFY(start(program, screen, x));

    const int moves = 100000, resizes = 1000;
    const QSize sizes[] = {{300, 200}, {1000, 800}, {640, 480}, {800, 600}};
    long afterFirstThousand = 0;
    for (int i = 0; i < moves; ++i) {
        x.movePointer(shown.frame.x + 5 + i % 290, shown.frame.y + 5 + i * 7 % 190);
        // A ping now and then keeps the program's queue short; the moves in
        // between may merge, as a fast pointer's do.
        if (i % 10 == 9)
            QVERIFY2(x.ping(shown.id, timeoutMs),
                     qPrintable(QString("no answer at move %1").arg(i)));
        if (i == 999)
            afterFirstThousand = program.residentKiB();
        if (i % (moves / resizes) == 0) {
            const QSize size = sizes[i / (moves / resizes) % 4];
            x.requestSize(shown.id, size.width(), size.height());
            QVERIFY(waitUntil(
                [&] {
                    const XDriver::Rect f = x.geometry(shown.id);
                    return f.width == size.width() && f.height == size.height();
                },
                timeoutMs));
            shown.frame = x.geometry(shown.id);
        }
    }
    QVERIFY(x.settle(shown.id, timeoutMs));
    std::string mismatch = "not drawn";
    QVERIFY2(waitUntil(
                 [&] {
                     mismatch = screenMismatch(x, x.geometry(shown.id));
                     return mismatch.empty();
                 },
                 timeoutMs),
             mismatch.c_str());
    const long atEnd = program.residentKiB();
    qInfo("resident: %ld KiB after 1,000 moves, %ld KiB at the end", afterFirstThousand, atEnd);
    QVERIFY(afterFirstThousand > 0);
    // AddressSanitizer's allocator keeps freed memory in quarantine, so
    // resident memory says nothing about the program there.
    if (qEnvironmentVariableIsEmpty("GLTRIANGLE_SANITIZED"))
        QVERIFY2(atEnd - afterFirstThousand <= 5 * 1024, "resident memory grew by more than 5 MB");

    x.pressKey(XK_Escape);
    x.releaseKey(XK_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), timeoutMs);
    QVERIFY(WIFEXITED(program.status()));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    std::vector<std::string> lines;
    // The C runtime's text mode ends lines in CRLF on Windows.
    QVERIFY2(readPointerLines(output, lines, windows ? "\r\n" : "\n"), "a line is not \"x, y\"");
    QVERIFY(lines.size() >= size_t(moves / 10));
    QVERIFY(lines.size() <= size_t(moves));
}

void tst_Endurance::idle()
{
    VirtualDisplay screen(VirtualDisplay::Manager::Openbox);
    XDriver x(screen.name());
    Program program;
    if (windows) {
        // Wine follows a pointer over a window by looking where it is every
        // 400 ms, in the program's own thread, which Windows does without
        // waking the program: the pointer stays off the window.
        x.movePointer(2559, 1599);
        x.sync();
    }
    QVERIFY(start(program, screen, x));
    QVERIFY(x.settle(shown.id, timeoutMs));
    if (windows) {
        // Wine answers the manager's pings itself, while the program may
        // still be at the work that came before them: there the start is
        // over once a second goes by with no CPU time.
        long last = program.cpuTicks();
        QElapsedTimer quiet;
        quiet.start();
        QVERIFY(waitUntil(
            [&] {
                const long now = program.cpuTicks();
                if (now != last) {
                    last = now;
                    quiet.restart();
                }
                return quiet.elapsed() >= 1000;
            },
            timeoutMs));
    }

    const long before = program.cpuTicks();
    // Nothing happens for five seconds: no event, so no work.
    QTest::qWait(5000);
    const long after = program.cpuTicks();
    QVERIFY(before >= 0);
    QCOMPARE(after - before, 0L);
}

void tst_Endurance::serverKilled()
{
    VirtualDisplay screen(VirtualDisplay::Manager::None);
    Program program;
    const QString errors = dir.filePath("stderr.txt");
    program.setErrorFile(errors.toStdString());
    {
        // Our own connection goes before the server does.
        XDriver x(screen.name());
        QVERIFY(start(program, screen, x));
    }

    screen.killServer();
    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), 5000);
    QVERIFY2(WIFEXITED(program.status()), "ended by a signal, not by the toolkit");
    QVERIFY(WEXITSTATUS(program.status()) != 0);
    QFile file(errors);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray said = file.readAll();
    // A Windows program's display connection is Wine's, which says so in
    // Xlib's words.
    const bool explained = windows ? said.contains("X connection")
                                   : said.contains("X11 connection") || said.contains("X server");
    QVERIFY2(explained, said.constData());
    // Under the sanitizers the status is no witness here: it is not 0 anyway.
    QVERIFY2(!said.contains("Sanitizer") && !said.contains("runtime error"), said.constData());
}

QTEST_GUILESS_MAIN(tst_Endurance)
#include "tst_endurance.moc"
