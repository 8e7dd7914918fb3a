#include "Program.h"
#include "Triangle.h"
#include "VirtualDisplay.h"
#include "WinePrefix.h"
#include "XDriver.h"

#include <QtTest>

#include <X11/keysym.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>

// The installed program as a user runs it: a window manager, real pointer and
// keys through XTEST, the screen's own pixels. A Windows build (a .exe) runs
// through Wine.
class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsAt800x600();
    void followsWindowManagerResizes_data();
    void followsWindowManagerResizes();
    void colourDepths_data();
    void colourDepths();
    void pointerLines();
    void clicksAndOtherKeysDoNothing();
    void quits_data();
    void quits();
    void toolkitOptions_data();
    void toolkitOptions();
    void scaleFactorTwo();
    void unwritableOutput_data();
    void unwritableOutput();
    void stopSignals_data();
    void stopSignals();
    void ignoredInterrupt();

private:
    bool start(const QStringList &arguments = {}, int scale = 1,
               Program::Output output = Program::Output::File);
    bool resizeAndCheck(const QSize &size, std::string &mismatch);
    void enterWindow(int x, int y);
    bool movesTaken(int lineCount) const;
    bool quitAndCheck(const char *how);
    std::vector<std::string> lines() const;
    std::string toolkitVariable(const std::string &name) const;
    std::string outputPath() const { return dir.filePath("stdout.txt").toStdString(); }

    bool windows = false;
    std::unique_ptr<WinePrefix> wine;
    std::unique_ptr<VirtualDisplay> screen;
    std::unique_ptr<XDriver> x;
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
    ShownWindow shown;
};

Q_DECLARE_METATYPE(Program::Output)

static const int timeoutMs = 20000;

void tst_EndToEnd::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    screen = std::make_unique<VirtualDisplay>(VirtualDisplay::Manager::Openbox);
    QVERIFY2(!screen->name().empty(), "no virtual display with a window manager");
    windows = qEnvironmentVariable("GLTRIANGLE").endsWith(".exe");
    if (windows) {
        // One prefix for every case: making one takes Wine many seconds.
        wine = std::make_unique<WinePrefix>(screen->name());
        QVERIFY2(!wine->path().empty(), "no Wine prefix");
    }
    x = std::make_unique<XDriver>(screen->name());
    QVERIFY(x->isOpen());
    QVERIFY(dir.isValid());
}

void tst_EndToEnd::cleanup()
{
    program.reset();
}

// Wine hands the toolkit's variables to a Windows program only when they
// carry its WINE prefix.
std::string tst_EndToEnd::toolkitVariable(const std::string &name) const
{
    return windows ? "WINE" + name : name;
}

// Starts the program, or the one a case has set up, and waits until the
// screen shows its triangle. The pointer stays off the window, so that the
// window never shows under it.
bool tst_EndToEnd::start(const QStringList &arguments, int scale, Program::Output output)
{
    // The screen's far corner, where no window of the program reaches.
    x->movePointer(2559, 1599);
    x->sync();
    if (!program)
        program = std::make_unique<Program>();
    if (wine)
        wine->prepare(*program);
    program->setEnvironment("DISPLAY", screen->name());
    program->setEnvironment(toolkitVariable("QT_SCALE_FACTOR"), std::to_string(scale));
    program->setOutput(output, outputPath());
    std::vector<std::string> argv{qgetenv("GLTRIANGLE").toStdString()};
    for (const QString &argument : arguments)
        argv.push_back(argument.toStdString());
    return program->start(argv) && waitForTriangle(*x, program->pid(), shown, timeoutMs, scale);
}

// The first move onto the window, from off it. The toolkit's Windows code
// drops such a move: it takes it as the window's enter alone.
void tst_EndToEnd::enterWindow(int atX, int atY)
{
    x->movePointer(shown.frame.x + atX, shown.frame.y + atY);
    QVERIFY(x->ping(shown.id, timeoutMs));
}

// On X11 the answer to a ping means that the program has taken every move
// sent before it. Wine answers pings itself, ahead of the program, and on
// Windows a close from outside goes before moves still queued; but there
// each line reaches the file as it is printed, so the file tells.
bool tst_EndToEnd::movesTaken(int lineCount) const
{
    return !windows || waitUntil([&] { return int(lines().size()) >= lineCount; }, timeoutMs);
}

// Escape, then the exit status that every way out must give.
bool tst_EndToEnd::quitAndCheck(const char *how)
{
    if (how == QByteArray("wm"))
        x->requestClose(shown.id);
    else {
        // Keys go to the window once the manager has given it the focus.
        if (!waitUntil([&] { return x->hasFocus(shown.id); }, timeoutMs))
            return false;
        if (how == QByteArray("shift"))
            x->pressKey(XK_Shift_L);
        x->pressKey(XK_Escape);
        x->releaseKey(XK_Escape);
        if (how == QByteArray("shift"))
            x->releaseKey(XK_Shift_L);
    }
    return waitUntil([&] { return program->hasExited(); }, timeoutMs)
        && WIFEXITED(program->status()) && WEXITSTATUS(program->status()) == 0;
}

std::vector<std::string> tst_EndToEnd::lines() const
{
    std::vector<std::string> read;
    // The C runtime's text mode ends lines in CRLF on Windows.
    if (!readPointerLines(outputPath(), read, windows ? "\r\n" : "\n"))
        read.insert(read.begin(), "(not all well formed or unterminated)");
    return read;
}

void tst_EndToEnd::startsAt800x600()
{
    QVERIFY(start());
    QCOMPARE(shown.frame.width, 800);
    QCOMPARE(shown.frame.height, 600);
    // Managed: the window manager has put its frame around the window.
    QVERIFY(shown.frame.y > 0);
    const std::string mismatch = screenMismatch(*x, shown.frame);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QVERIFY(quitAndCheck("escape"));
}

void tst_EndToEnd::followsWindowManagerResizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller than the triangle") << QSize(300, 200);
    QTest::newRow("narrow and low") << QSize(480, 450);
    QTest::newRow("larger than the start") << QSize(1100, 900);
}

void tst_EndToEnd::followsWindowManagerResizes()
{
    QFETCH(QSize, size);

    QVERIFY(start());
    std::string mismatch;
    QVERIFY2(resizeAndCheck(size, mismatch), mismatch.c_str());
    QVERIFY(quitAndCheck("escape"));
}

// Has the manager resize the window and waits until every pixel is right.
bool tst_EndToEnd::resizeAndCheck(const QSize &size, std::string &mismatch)
{
    mismatch = "not resized";
    int polls = 0;
    return waitUntil(
        [&] {
            // Asked again now and then: a manager still settling in may drop it.
            if (polls++ % 500 == 0)
                x->requestSize(shown.id, size.width(), size.height());
            shown.frame = x->geometry(shown.id);
            if (shown.frame.width != size.width() || shown.frame.height != size.height())
                return false;
            mismatch = screenMismatch(*x, shown.frame);
            return mismatch.empty();
        },
        timeoutMs);
}

void tst_EndToEnd::colourDepths_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("16 bits, as VNC servers often run") << 16;
    QTest::newRow("30 bits") << 30;
}

// The first frame and a resize on a display of another depth, pixel by pixel.
void tst_EndToEnd::colourDepths()
{
    QFETCH(int, depth);

    auto deep = std::make_unique<VirtualDisplay>(VirtualDisplay::Manager::Openbox,
                                                 "2560x1600x" + std::to_string(depth));
    QVERIFY2(!deep->name().empty(), "no virtual display at that depth");
    // Wine's desktop stays on the display it started on: a prefix of its own.
    std::unique_ptr<WinePrefix> deepWine;
    if (windows) {
        deepWine = std::make_unique<WinePrefix>(deep->name());
        QVERIFY2(!deepWine->path().empty(), "no Wine prefix");
    }
    // The cases share start() and its members; the usual display comes back
    // at the end, whatever the outcome.
    std::swap(screen, deep);
    std::swap(wine, deepWine);
    auto driver = std::make_unique<XDriver>(screen->name());
    std::swap(x, driver);
    const auto restore = qScopeGuard([&] {
        program.reset();
        std::swap(x, driver);
        std::swap(wine, deepWine);
        std::swap(screen, deep);
    });
    QVERIFY(x->isOpen());

    QVERIFY(start());
    std::string mismatch = screenMismatch(*x, shown.frame);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QVERIFY2(resizeAndCheck(QSize(481, 333), mismatch), mismatch.c_str());
    QVERIFY(quitAndCheck("escape"));
}

void tst_EndToEnd::pointerLines()
{
    QVERIFY(start());
    // Away from the screen's edges, so that a drag can leave on every side.
    // Asked again now and then: a manager still settling in may drop it.
    int polls = 0;
    QVERIFY(waitUntil(
        [&] {
            if (polls++ % 500 == 0)
                x->requestPosition(shown.id, 400, 400);
            // At 400 or just right of it, by the frame's gravity.
            return x->geometry(shown.id).x >= 400;
        },
        timeoutMs));
    // The program has taken the move before the pointer goes anywhere.
    QVERIFY(x->settle(shown.id, timeoutMs));
    shown.frame = x->geometry(shown.id);
    const XDriver::Rect f = shown.frame;

    // Each move is taken by the program before the next, so each prints.
    x->movePointer(f.x + 12, f.y + 34);
    QVERIFY(x->ping(shown.id, timeoutMs));
    x->movePointer(f.x + 50, f.y + 50);
    QVERIFY(x->ping(shown.id, timeoutMs));
    x->pressButton(1);
    x->movePointer(f.x - 20, f.y - 30);
    QVERIFY(x->ping(shown.id, timeoutMs));
    x->movePointer(f.x + 50, f.y + 50);
    QVERIFY(x->ping(shown.id, timeoutMs));
    x->movePointer(f.x + 830, f.y + 640);
    QVERIFY(x->ping(shown.id, timeoutMs));
    x->releaseButton(1);
    x->movePointer(f.x + 56, f.y + 78);
    QVERIFY(x->ping(shown.id, timeoutMs));
    QVERIFY(quitAndCheck("escape"));

    std::vector<std::string> expected{"12, 34", "50, 50",   "-20, -30",
                                      "50, 50", "830, 640", "56, 78"};
    // On Windows the moves that enter the window print nothing: the first,
    // and the last, back over it after the release outside.
    if (windows)
        expected = {"50, 50", "-20, -30", "50, 50", "830, 640"};
    QVERIFY2(lines() == expected, joinLines(lines()).c_str());
}

void tst_EndToEnd::clicksAndOtherKeysDoNothing()
{
    QVERIFY(start());
    enterWindow(6, 6);
    const XDriver::Rect f = shown.frame;
    x->movePointer(f.x + 12, f.y + 34);
    QVERIFY(x->ping(shown.id, timeoutMs));
    for (unsigned button : {1u, 2u, 3u, 8u, 9u}) {
        x->pressButton(button);
        x->releaseButton(button);
    }
    for (unsigned long key : {XK_a, XK_Return, XK_space, XK_Tab, XK_F1, XK_q}) {
        x->pressKey(key);
        x->releaseKey(key);
    }
    QVERIFY(x->settle(shown.id, timeoutMs));
    QVERIFY2(x->findWindow(program->pid()) == shown.id, "the window closed");
    QVERIFY(!program->hasExited());
    QVERIFY(quitAndCheck("escape"));
    const std::vector<std::string> expected
        = windows ? std::vector<std::string>{"12, 34"} : std::vector<std::string>{"6, 6", "12, 34"};
    QVERIFY2(lines() == expected, joinLines(lines()).c_str());
}

void tst_EndToEnd::quits_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("Escape") << QByteArray("escape");
    QTest::newRow("Shift+Escape") << QByteArray("shift");
    QTest::newRow("window manager's close") << QByteArray("wm");
}

void tst_EndToEnd::quits()
{
    QFETCH(QByteArray, how);

    QVERIFY(start());
    const int moves = 200;
    // The first move enters the window, which prints nothing on Windows.
    // There Wine merges moves that queue up while the program is busy, so
    // each move waits for its line.
    const auto taken = [&](int sent) { return movesTaken(sent - 1); };
    QCOMPARE(sendMoves(*x, shown, moves, windows ? taken : std::function<bool(int)>()), moves);
    const int printed = windows ? moves - 1 : moves;
    QVERIFY(quitAndCheck(how.constData()));
    QCOMPARE(int(lines().size()), printed);
}

void tst_EndToEnd::toolkitOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::newRow("-qwindowtitle")
        << QStringList{"-qwindowtitle", "Red triangle"} << "Red triangle";
    QTest::newRow("unknown") << QStringList{"--no-such-option", "extra"} << "";
}

void tst_EndToEnd::toolkitOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);

    QVERIFY(start(arguments));
    QCOMPARE(shown.frame.width, 800);
    if (!title.isEmpty())
        QCOMPARE(QString::fromStdString(x->title(shown.id)), title);
    QVERIFY(quitAndCheck("escape"));
}

void tst_EndToEnd::scaleFactorTwo()
{
    QVERIFY(start({}, 2));
    QCOMPARE(shown.frame.width, 1600);
    QCOMPARE(shown.frame.height, 1200);
    const std::string mismatch = screenMismatch(*x, shown.frame, 2);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    enterWindow(2, 2);
    x->movePointer(shown.frame.x + 24, shown.frame.y + 68);
    QVERIFY(x->ping(shown.id, timeoutMs));
    QVERIFY(quitAndCheck("escape"));
    const std::vector<std::string> expected
        = windows ? std::vector<std::string>{"12, 34"} : std::vector<std::string>{"1, 1", "12, 34"};
    QVERIFY2(lines() == expected, joinLines(lines()).c_str());
}

void tst_EndToEnd::unwritableOutput_data()
{
    QTest::addColumn<Program::Output>("output");
    QTest::newRow("reader gone") << Program::Output::ClosedPipe;
    QTest::newRow("closed") << Program::Output::Closed;
    QTest::newRow("full device") << Program::Output::FullDevice;
}

void tst_EndToEnd::unwritableOutput()
{
    QFETCH(Program::Output, output);

    QVERIFY(start({}, 1, output));
    const int moves = 3000;
    QCOMPARE(sendMoves(*x, shown, moves), moves);
    QVERIFY(quitAndCheck("escape"));
}

void tst_EndToEnd::stopSignals_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
    QTest::newRow("kill (SIGTERM)") << int(SIGTERM);
    QTest::newRow("terminal closed (SIGHUP)") << int(SIGHUP);
}

// Stopped by a signal, the program ends as that signal ends a process, with
// every line it printed in the output.
void tst_EndToEnd::stopSignals()
{
    QFETCH(int, sig);

    // Signals are Unix's; a close from outside is the window's close, which
    // quits() covers.
    if (windows)
        QSKIP("no signals on Windows");
    QVERIFY(start());
    const int moves = 50;
    QCOMPARE(sendMoves(*x, shown, moves), moves);
    program->sendSignal(sig);
    QVERIFY(waitUntil([&] { return program->hasExited(); }, timeoutMs));
    QVERIFY2(WIFSIGNALED(program->status()) && WTERMSIG(program->status()) == sig,
             qPrintable(QString("wait status %1").arg(program->status())));
    QCOMPARE(int(lines().size()), moves);
}

// A background job's SIGINT, ignored by the shell that started it, stays
// ignored.
void tst_EndToEnd::ignoredInterrupt()
{
    // Signals are Unix's: a Windows program has none to catch or ignore, and
    // what Wine makes of one is Wine's doing, not the program's.
    if (windows)
        QSKIP("no signals on Windows");
    program = std::make_unique<Program>();
    program->ignoreSignal(SIGINT);
    QVERIFY(start());
    QCOMPARE(sendMoves(*x, shown, 20), 20);
    program->sendSignal(SIGINT);
    QVERIFY2(x->settle(shown.id, timeoutMs), "the program stopped answering");
    QVERIFY2(x->findWindow(program->pid()) == shown.id, "the window closed");
    QVERIFY(quitAndCheck("escape"));
    QCOMPARE(int(lines().size()), 20);
}

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_e2e.moc"
