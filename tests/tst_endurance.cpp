#include "Desktops.h"
#include "Launchers.h"
#include "Picture.h"
#include "PointerLines.h"
#include "Program.h"
#include "Wait.h"

#include <QtTest>

#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <sys/wait.h>

// The installed program over a long run, at rest, and when its X server goes,
// started as GLTRIANGLE_LAUNCHER says ("native", the default, or "wine").
class tst_Endurance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void soak();
    void resizeMemory();
    void idle();
    void serverKilled_data();
    void serverKilled();

private:
    bool start(Program &program, XDesktop &desktop);
    QString memoryGrowth(long beforeKiB, long afterKiB) const;

    QString launcherName;
    // Each case has a desktop of its own, and Wine's desktop stays on the
    // display it started on: a launcher for each.
    std::unique_ptr<Launcher> launcher;
    QTemporaryDir dir;
    Rect window;
};

static const int timeoutMs = 20000;

void tst_Endurance::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    QVERIFY(dir.isValid());
    launcherName = qEnvironmentVariable("GLTRIANGLE_LAUNCHER", "native");
}

void tst_Endurance::cleanup()
{
    launcher.reset();
}

bool tst_Endurance::start(Program &program, XDesktop &desktop)
{
    if (!desktop.isRunning())
        return false;
    launcher = makeLauncher(launcherName.toStdString(), desktop);
    if (!launcher || !launcher->isReady())
        return false;
    const std::vector<std::string> argv
        = launcher->prepare(program, desktop, {qgetenv("GLTRIANGLE").toStdString()});
    return program.start(argv) && waitForTriangle(desktop, program.pid(), window, timeoutMs);
}

// The program under the sanitizers: AddressSanitizer's allocator keeps
// freed memory in quarantine, so there resident memory says nothing of the
// program, and the memory checks are skipped.
static bool sanitized()
{
    return !qEnvironmentVariableIsEmpty("GLTRIANGLE_SANITIZED");
}

// What resident memory grew by beyond the launcher's noise, as a failure's
// message; empty when it did not.
QString tst_Endurance::memoryGrowth(long beforeKiB, long afterKiB) const
{
    if (afterKiB - beforeKiB <= launcher->residentNoiseKiB())
        return QString();
    return QString("resident memory grew by more than %1 KiB").arg(launcher->residentNoiseKiB());
}

void tst_Endurance::soak()
{
    const std::unique_ptr<XDesktop> desktop = makeXDesktop("x11-depth24");
    Program program;
    const std::string output = dir.filePath("soak.txt").toStdString();
    program.setOutput(Program::Output::File, output);
    QVERIFY(start(program, *desktop));

    // The i-th move's place, inside the smallest of the sizes.
    const auto place = [](int i) { return QPoint(5 + i % 290, 5 + i * 7 % 190); };
    const int moves = 100000, resizes = 1000;
    const QSize sizes[] = {{300, 200}, {1000, 800}, {640, 480}, {800, 600}};
    long afterFirstThousand = 0;
    for (int i = 0; i < moves; ++i) {
        desktop->input().movePointer(window.x + place(i).x(), window.y + place(i).y());
        // A ping now and then keeps the program's queue short; the moves in
        // between may merge, as a fast pointer's do.
        if (i % 10 == 9)
            QVERIFY2(desktop->waitForInput(program.pid(), timeoutMs),
                     qPrintable(QString("no answer at move %1").arg(i)));
        if (i == 999)
            afterFirstThousand = program.residentKiB();
        if (i % (moves / resizes) == 0) {
            const QSize size = sizes[i / (moves / resizes) % 4];
            desktop->resize(program.pid(), size.width(), size.height());
            QVERIFY2(waitUntil(
                         [&] {
                             window = desktop->window(program.pid());
                             return window.width == size.width() && window.height == size.height();
                         },
                         timeoutMs),
                     qPrintable(QString("at move %1 the window is %2x%3, not %4x%5")
                                    .arg(i)
                                    .arg(window.width)
                                    .arg(window.height)
                                    .arg(size.width())
                                    .arg(size.height())));
        }
    }
    QVERIFY(desktop->waitForInput(program.pid(), timeoutMs));
    std::string mismatch = "not drawn";
    QVERIFY2(waitUntil(
                 [&] {
                     mismatch = windowMismatch(*desktop, desktop->window(program.pid()));
                     return mismatch.empty();
                 },
                 timeoutMs),
             mismatch.c_str());
    const long atEnd = program.residentKiB();
    qInfo("resident: %ld KiB after 1,000 moves, %ld KiB at the end", afterFirstThousand, atEnd);

    QVERIFY(desktop->waitForFocus(program.pid(), timeoutMs));
    desktop->input().pressKey(XK_Escape);
    desktop->input().releaseKey(XK_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), timeoutMs);
    QVERIFY2(WIFEXITED(program.status()),
             qPrintable(QString("wait status %1").arg(program.status())));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    std::vector<std::string> lines;
    QVERIFY2(readPointerLines(output, lines, launcher->lineEnd()), "a line is not \"x, y\"");
    QVERIFY2(lines.size() <= size_t(moves),
             qPrintable(QString("%1 lines for %2 moves").arg(lines.size()).arg(moves)));
    // Where the ping is the program's own answer, the program has taken
    // every move before it, so the last move of each ten has its line, in
    // order: moves that merge give the last one's place.
    if (launcher->has(Launcher::Capability::AnswersForProgram)) {
        size_t at = 0;
        for (int i = 9; i < moves; i += 10) {
            const std::string line
                = std::to_string(place(i).x()) + ", " + std::to_string(place(i).y());
            const auto found = std::find(lines.begin() + at, lines.end(), line);
            QVERIFY2(found != lines.end(), qPrintable(QString("no line for move %1").arg(i)));
            at = found - lines.begin() + 1;
        }
    }
    QVERIFY2(lines.size() >= size_t(moves / 10),
             qPrintable(QString("%1 lines for %2 moves").arg(lines.size()).arg(moves)));

    // Last, so that the rest is checked under the sanitizers too.
    if (sanitized())
        QSKIP("memory not checked: the sanitizers' allocator holds freed memory back");
    QVERIFY2(afterFirstThousand > 0,
             qPrintable(QString("resident %1 KiB").arg(afterFirstThousand)));
    const QString grown = memoryGrowth(afterFirstThousand, atEnd);
    QVERIFY2(grown.isEmpty(), qPrintable(grown));
}

// Resizing over and over, memory stays where the start left it: each new
// size allocates window buffers and frees the last ones, and a C library
// that keeps what was freed grows by tens of MiB within a few rounds.
void tst_Endurance::resizeMemory()
{
    if (sanitized())
        QSKIP("memory not checked: the sanitizers' allocator holds freed memory back");
    const std::unique_ptr<XDesktop> desktop = makeXDesktop("x11-no-wm");
    Program program;
    QVERIFY(start(program, *desktop));
    QVERIFY(waitUntilQuiet(program, 1000, timeoutMs));
    const long atStart = program.residentKiB();
    // The last size is the first one's.
    const QSize sizes[] = {{1000, 800}, {300, 200}, {640, 480}, {800, 600}};
    const int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        for (const QSize &size : sizes) {
            desktop->resize(program.pid(), size.width(), size.height());
            // The answer comes once the program has taken the new size, with
            // its new buffers.
            QVERIFY2(desktop->waitForInput(program.pid(), timeoutMs),
                     qPrintable(QString("no answer in round %1").arg(round)));
            // Drawn at that size, so that the new buffers were made.
            std::string mismatch;
            QVERIFY2(waitUntil(
                         [&] {
                             const Rect shown = desktop->window(program.pid());
                             mismatch = shown.width == size.width() && shown.height == size.height()
                                 ? windowMismatch(*desktop, shown)
                                 : "the window is " + std::to_string(shown.width) + 'x'
                                     + std::to_string(shown.height);
                             return mismatch.empty();
                         },
                         timeoutMs),
                     qPrintable(QString("round %1, %2x%3: %4")
                                    .arg(round)
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(QString::fromStdString(mismatch))));
        }
    }
    const long atEnd = program.residentKiB();
    qInfo("resident at 800x600: %ld KiB at the start, %ld KiB after %d rounds of sizes", atStart,
          atEnd, rounds);
    QVERIFY2(atStart > 0, qPrintable(QString("resident %1 KiB").arg(atStart)));
    const QString grown = memoryGrowth(atStart, atEnd);
    QVERIFY2(grown.isEmpty(), qPrintable(grown));
    desktop->close(program.pid());
    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), timeoutMs);
}

void tst_Endurance::idle()
{
    const std::unique_ptr<XDesktop> desktop = makeXDesktop("x11-depth24");
    // Wine follows a pointer over a window by looking where it is every
    // 400 ms, in the program's own thread, which Windows does without waking
    // the program: the pointer stays off the window.
    desktop->input().movePointer(desktop->screen().width - 1, desktop->screen().height - 1);
    Program program;
    QVERIFY(start(program, *desktop));
    QVERIFY(desktop->waitForInput(program.pid(), timeoutMs));
    // The answer to a ping can come while the start's own work still goes
    // on (and Wine answers pings itself): the start is over once a second
    // goes by with no CPU time.
    QVERIFY(waitUntilQuiet(program, 1000, timeoutMs));

    const long before = program.cpuTicks();
    // Nothing happens for five seconds: no event, so no work.
    QTest::qWait(5000);
    const long after = program.cpuTicks();
    QVERIFY2(before >= 0, qPrintable(QString("%1 ticks").arg(before)));
    QCOMPARE(after - before, 0L);
}

void tst_Endurance::serverKilled_data()
{
    QTest::addColumn<QString>("integration");
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<int>("runs");
    // The program's own choice, EGL, and the toolkit's GLX, which a user's
    // QT_XCB_GL_INTEGRATION may choose: at rest, as a user's window mostly
    // is, and while it draws the sizes of a resize, where the end depends on
    // where in its frame the program is, so it goes ten times.
    QTest::newRow("EGL, at rest") << QString() << false << 1;
    QTest::newRow("EGL, while resizing") << QString() << true << 10;
    QTest::newRow("GLX, at rest") << QString("xcb_glx") << false << 1;
    QTest::newRow("GLX, while resizing") << QString("xcb_glx") << true << 10;
}

// The X server goes: the program ends within a second, with status 1 and
// the toolkit's word on why, on a line or two.
void tst_Endurance::serverKilled()
{
    QFETCH(QString, integration);
    QFETCH(bool, drawing);
    QFETCH(int, runs);

    // Under Wine the program's X11 is Wine's own, which ends it in its own
    // time and words, and its stderr carries Wine's lines too: there the
    // case is the server going while the window is at rest.
    const bool ownConnection = launcherFacts(launcherName.toStdString())
                                   .capabilities.testFlag(Launcher::Capability::ToolkitConnection);
    if (!ownConnection && (drawing || !integration.isEmpty()))
        QSKIP("the toolkit's own X11 connection is the native program's");
    for (int run = 0; run < runs; ++run) {
        Program program;
        const QString errors = dir.filePath("stderr.txt");
        program.setErrorFile(errors.toStdString());
        // A session's own folder, as a user's has: without it the toolkit
        // says so on stderr at the start.
        program.setEnvironment("XDG_RUNTIME_DIR", dir.path().toStdString());
        if (!integration.isEmpty())
            program.setEnvironment("QT_XCB_GL_INTEGRATION", integration.toStdString());
        const std::unique_ptr<XDesktop> desktop = makeXDesktop("x11-no-wm");
        QVERIFY2(start(program, *desktop), qPrintable(QString("run %1: no window").arg(run)));
        if (drawing) {
            // The server goes just after a new size, which the program is
            // then drawing.
            const QSize sizes[] = {{640, 480}, {1000, 800}, {300, 200}, {801, 603}};
            for (int i = 0; i < 20; ++i) {
                desktop->resize(program.pid(), sizes[i % 4].width(), sizes[i % 4].height());
                QVERIFY2(desktop->waitForInput(program.pid(), timeoutMs),
                         qPrintable(QString("run %1: no answer at resize %2").arg(run).arg(i)));
            }
            desktop->resize(program.pid(), 700, 500);
        } else {
            QVERIFY(waitUntilQuiet(program, 1000, timeoutMs));
        }

        desktop->killServer();
        QElapsedTimer sinceKill;
        sinceKill.start();
        QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), timeoutMs);
        const qint64 endedMs = sinceKill.elapsed();
        QVERIFY2(!ownConnection || endedMs <= 1000,
                 qPrintable(QString("run %1: ended %2 ms after the server").arg(run).arg(endedMs)));
        QVERIFY2(WIFEXITED(program.status()),
                 qPrintable(QString("run %1: ended by signal %2, not by the toolkit")
                                .arg(run)
                                .arg(WTERMSIG(program.status()))));
        QFile file(errors);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray said = file.readAll();
        // Under the sanitizers the status is no witness here: it is 1 anyway.
        QVERIFY2(!said.contains("Sanitizer") && !said.contains("runtime error"), said.constData());
        if (ownConnection)
            QCOMPARE(WEXITSTATUS(program.status()), 1);
        else
            QVERIFY(WEXITSTATUS(program.status()) != 0);
        // The toolkit's words, or Xlib's in Wine, whose connection a Windows
        // program's is.
        const bool explained = said.contains("X11 connection") || said.contains("X server")
            || said.contains("X connection");
        QVERIFY2(explained, said.constData());
        QVERIFY2(!ownConnection || said.count('\n') <= 2, said.constData());
    }
}

QTEST_GUILESS_MAIN(tst_Endurance)
#include "tst_endurance.moc"
