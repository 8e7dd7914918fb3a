#include "CompositorDesktop.h"
#include "Desktops.h"
#include "Launchers.h"
#include "Picture.h"
#include "PointerLines.h"
#include "Program.h"
#include "Wait.h"
#include "WriteTrace.h"

#include <QtTest>

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sched.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>

// The installed program as a user runs it, on the desktop that
// GLTRIANGLE_DESKTOP names and started as GLTRIANGLE_LAUNCHER says
// ("native", the default, or "wine"): real pointer and keys, the window
// manager's own resizing and closing, the screen's own pixels, the lines it
// prints and its exit status.
class tst_Scenarios : public QObject
{
    Q_OBJECT

public:
    // The cases during which the desktop's compositor died, as "case" or
    // "case:row", and how many of them failed.
    const QStringList &crashedCases() const { return crashed; }
    int crashedFailures() const { return crashedFailed; }

private slots:
    void initTestCase();
    void cleanup();

    void startsAt800x600_data();
    void startsAt800x600();
    void followsResizes_data();
    void followsResizes();
    void followsResizesWhenFramesComeLate_data() { followsResizes_data(); }
    void followsResizesWhenFramesComeLate();
    void pointerLines();
    void linesAsTheyHappen_data();
    void linesAsTheyHappen();
    void clicksAndOtherKeysDoNothing();
    void quits_data();
    void quits();
    void endsAfterEveryClose_data();
    void endsAfterEveryClose();
    void endsWhenTheDisplayDies_data();
    void endsWhenTheDisplayDies();
    void toolkitOptions_data();
    void toolkitOptions();
    void unwritableOutput_data();
    void unwritableOutput();
    void stopSignals_data();
    void stopSignals();
    void ignoredInterrupt();

    void touchDrag_data();
    void touchDrag();
    void tapDoesNothing_data();
    void tapDoesNothing();
    void secondFingerIsNotFollowed();
    void touchLinesKept();

private:
    bool start(const QStringList &arguments = {}, Program::Output output = Program::Output::Pipe);
    // Ends the program and the desktop, and starts a desktop of the same
    // name; false when it does not start.
    bool startFreshDesktop();
    // Why the compositor's answers to the program's frames cannot be made
    // late here, or empty; and a program whose answers come late.
    QString noLateFrames() const;
    void answerFramesLate();
    // In the window's own coordinates, before scaling.
    void move(int x, int y);
    bool moveAndWait(int x, int y);
    bool enter(std::vector<std::string> &printed);
    // A finger on the window's own coordinates, before scaling; and one that
    // waits as moveAndWait() does, for the line that comes of it.
    void touch(Desktop::Touch how, unsigned finger, int x, int y);
    bool touchAndWait(Desktop::Touch how, unsigned finger, int x, int y);
    void lift(unsigned finger);
    bool touchDown(unsigned finger, const QPoint &place, std::vector<std::string> &expected);
    bool startTouching();
    bool quitAfterTouching(std::vector<std::string> &expected);
    bool moveInUntil(const std::function<bool()> &printed);
    bool quit(const QByteArray &how);
    bool askToClose(const QByteArray &how);
    bool resizeAndCheck(const QSize &size, std::string &mismatch, bool everyPixel = true);
    // In window pixels: whether window, on the screen, is of that size, and
    // how the screen shows it.
    bool hasSize(const Rect &window, const QSize &size) const;
    Shown shownAt(const QSize &size) const;
    std::vector<std::string> lines();
    QString printedSoFar();
    std::vector<std::string> linesAfterEntering();
    double scale() const { return desktop->scale(); }
    std::string outputPath() const { return dir.filePath("stdout.txt").toStdString(); }

    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Launcher> launcher;
    QTemporaryDir dir;
    std::unique_ptr<Program> program;
    // What start() runs the launcher's command through, such as taskset.
    std::vector<std::string> commandPrefix;
    Rect window;
    // Where the program's lines go, what it has written there so far, and
    // how many of its lines came before the pointer was in the window.
    Program::Output output = Program::Output::Pipe;
    std::string written;
    size_t enteringLines = 0;
    QStringList crashed;
    int crashedFailed = 0;
    // A case has killed the desktop's display itself.
    bool displayKilled = false;
    // The fingers on the touch screen, which a failed case leaves there.
    std::set<unsigned> fingersDown;
};

Q_DECLARE_METATYPE(Program::Output)

static const int timeoutMs = 20000;

// The place of a case's i-th move, spread over the window.
static QPoint spread(int i)
{
    return QPoint(10 + i % 780, 10 + i * 7 % 580);
}

// A window's size and place on the screen, for a failure to show.
static QString placeOf(const Rect &window)
{
    return QString("%1x%2 at %3, %4")
        .arg(window.width)
        .arg(window.height)
        .arg(window.x)
        .arg(window.y);
}

void tst_Scenarios::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    const std::string name = qEnvironmentVariable("GLTRIANGLE_DESKTOP").toStdString();
    desktop = makeDesktop(name);
    QVERIFY2(desktop, qPrintable(QString::fromStdString("no desktop named \"" + name + '"')));
    // The logs are read only for a failure: on GNOME that asks mutter too.
    if (!desktop->isRunning())
        QFAIL(qPrintable(
            QString::fromStdString(desktop->name() + " did not start\n" + desktop->logTails(30))));
    const QString how = qEnvironmentVariable("GLTRIANGLE_LAUNCHER", "native");
    launcher = makeLauncher(how.toStdString(), *desktop);
    QVERIFY2(launcher && launcher->isReady(), qPrintable("no launcher " + how));
    QVERIFY(dir.isValid());
    qInfo("%s, %s", desktop->name().c_str(), launcher->name().c_str());
}

// A case whose compositor died is the desktop's fault, whatever its verdict:
// it runs again on a fresh desktop (see main()), and the rest go on there.
void tst_Scenarios::cleanup()
{
    if (QTest::currentTestFailed()) {
        const std::string tails = desktop->logTails(30);
        if (!tails.empty())
            qInfo("%s: the desktop's logs\n%s", desktop->name().c_str(), tails.c_str());
    }
    if (displayKilled) {
        QVERIFY2(startFreshDesktop(), "no fresh desktop");
    } else if (desktop->hasCrashed()) {
        QString name = QTest::currentTestFunction();
        if (QTest::currentDataTag())
            name += QLatin1Char(':') + QTest::currentDataTag();
        qInfo("%s: the compositor died; the case runs again on a fresh one", qPrintable(name));
        crashed.append(name);
        crashedFailed += QTest::currentTestFailed() ? 1 : 0;
        QVERIFY2(startFreshDesktop(), "no fresh desktop");
    }
    for (unsigned finger : fingersDown)
        desktop->input().touchUp(finger);
    fingersDown.clear();
    program.reset();
    commandPrefix.clear();
    output = Program::Output::Pipe;
    written.clear();
    enteringLines = 0;
}

bool tst_Scenarios::startFreshDesktop()
{
    program.reset();
    // The old session ends first: its bus, PipeWire and capture would load
    // the new one's start.
    desktop.reset();
    desktop = makeDesktop(qEnvironmentVariable("GLTRIANGLE_DESKTOP").toStdString());
    displayKilled = false;
    if (!desktop->isRunning())
        qInfo("%s did not start\n%s", desktop->name().c_str(), desktop->logTails(30).c_str());
    return desktop->isRunning();
}

// Starts the program, or the one a case has set up, once the last one's
// window has gone where windows are known by their pixels, and waits until
// the screen shows its triangle. The pointer stays off the window meanwhile.
// Its lines go through a pipe unless a case says otherwise, read as they
// come.
bool tst_Scenarios::start(const QStringList &arguments, Program::Output to)
{
    const Rect screen = desktop->screen();
    desktop->input().movePointer(screen.width - 1, screen.height - 1);
    if (!program)
        program = std::make_unique<Program>();
    program->setEnvironment(launcher->toolkitVariable("QT_SCALE_FACTOR"),
                            QString::number(desktop->toolkitScale()).toStdString());
    output = to;
    program->setOutput(output, outputPath());
    std::vector<std::string> argv{qgetenv("GLTRIANGLE").toStdString()};
    for (const QString &argument : arguments)
        argv.push_back(argument.toStdString());
    std::vector<std::string> command = commandPrefix;
    for (const std::string &part : launcher->prepare(*program, *desktop, argv))
        command.push_back(part);
    // Each way to fail says which, for the case's failure to show.
    if (!desktop->waitUntilClear(timeoutMs)) {
        qWarning("the screen still shows a window after %d ms", timeoutMs);
        return false;
    }
    if (!program->start(command)) {
        qWarning("the program could not be started");
        return false;
    }
    if (!waitForTriangle(*desktop, program->pid(), window, timeoutMs)) {
        qWarning("no triangle after %d ms: the window is %s%s", timeoutMs,
                 qPrintable(placeOf(desktop->window(program->pid()))),
                 program->hasExited() ? ", and the program has ended" : "");
        return false;
    }
    return true;
}

// The lines that have reached the reader so far. While the program runs, a
// line not yet ended is not one yet; once it has ended, it is a fault.
std::vector<std::string> tst_Scenarios::lines()
{
    written += program->readOutput();
    // A terminal ends lines in CRLF, whose CR readOutput() takes out.
    const std::string lineEnd
        = output == Program::Output::Terminal ? std::string("\n") : launcher->lineEnd();
    size_t complete = written.size();
    if (!program->hasExited()) {
        const size_t last = written.rfind(lineEnd);
        complete = last == std::string::npos ? 0 : last + lineEnd.size();
    }
    std::vector<std::string> read;
    if (!splitPointerLines(written.substr(0, complete), read, lineEnd))
        read.insert(read.begin(), "(not all well formed or unterminated)");
    return read;
}

std::vector<std::string> tst_Scenarios::linesAfterEntering()
{
    std::vector<std::string> all = lines();
    all.erase(all.begin(), all.begin() + std::min(enteringLines, all.size()));
    return all;
}

void tst_Scenarios::move(int x, int y)
{
    desktop->movePointerOver(program->pid(), window, x, y);
}

// For a pointer or quit check that fails: what the program has printed, its
// last lines, and whether it has ended.
QString tst_Scenarios::printedSoFar()
{
    const std::vector<std::string> all = lines();
    QStringList last;
    for (size_t i = all.size() > 5 ? all.size() - 5 : 0; i < all.size(); ++i)
        last << QString::fromStdString(all[i]);
    QString said = QString("%1 lines, the last \"%2\"").arg(all.size()).arg(last.join("\", \""));
    if (program->hasExited())
        said += QString("; the program has ended with wait status %1").arg(program->status());
    return said;
}

// Each move is taken by the program before the next, so that none merges
// with the next (the toolkit merges queued moves), and its line reaches the
// reader before the next move, while the program runs, as a user's reader
// of the lines gets it. Where the desktop's round trip tells that the
// program has taken the move, that is waited for first.
bool tst_Scenarios::moveAndWait(int x, int y)
{
    const size_t before = lines().size();
    move(x, y);
    if (desktop->has(Desktop::Capability::AnswersInput)
        && launcher->has(Launcher::Capability::AnswersForProgram)
        && !desktop->waitForInput(program->pid(), timeoutMs))
        return false;
    return waitUntil([&] { return lines().size() > before; }, timeoutMs);
}

// Brings the pointer onto the window; printed is what that printed which a
// case must see. Where entering prints nothing, the pointer moves in until
// the program prints, and a last move's line marks the end of what entering
// printed; none of it counts.
bool tst_Scenarios::enter(std::vector<std::string> &printed)
{
    printed.clear();
    if (desktop->has(Desktop::Capability::MovesOnEnter)
        && launcher->has(Launcher::Capability::MovesOnEnter)) {
        printed.push_back("3, 3");
        return moveAndWait(3, 3);
    }
    moveInUntil([&] { return !lines().empty(); });
    move(3, 3);
    if (!waitUntil([&] { return !lines().empty() && lines().back() == "3, 3"; }, timeoutMs))
        return false;
    enteringLines = lines().size();
    return true;
}

// Where entering prints nothing: moves the pointer in, a pixel at a time,
// until printed() holds; false if it never does.
bool tst_Scenarios::moveInUntil(const std::function<bool()> &printed)
{
    for (int i = 0; i < 100 && !printed(); ++i) {
        move(5 + i, 5);
        waitUntil(printed, 200);
    }
    return printed();
}

// Escape, Shift+Escape, the manager's close or kill's SIGTERM; false when
// the keys could not reach the window.
bool tst_Scenarios::askToClose(const QByteArray &how)
{
    if (how == "close") {
        desktop->close(program->pid());
    } else if (how == "SIGTERM") {
        program->sendSignal(SIGTERM);
    } else {
        if (!desktop->waitForFocus(program->pid(), timeoutMs))
            return false;
        if (how == "shift")
            desktop->input().pressKey(XK_Shift_L);
        desktop->input().pressKey(XK_Escape);
        desktop->input().releaseKey(XK_Escape);
        if (how == "shift")
            desktop->input().releaseKey(XK_Shift_L);
    }
    return true;
}

// Escape, Shift+Escape or the manager's close, then the exit status that
// every way out must give.
bool tst_Scenarios::quit(const QByteArray &how)
{
    return askToClose(how) && waitUntil([&] { return program->hasExited(); }, timeoutMs)
        && WIFEXITED(program->status()) && WEXITSTATUS(program->status()) == 0;
}

// Has the manager resize the window, in window pixels, and waits until
// every pixel is right, or with everyPixel false until the screen shows the
// window at that size.
bool tst_Scenarios::resizeAndCheck(const QSize &size, std::string &mismatch, bool everyPixel)
{
    const QSize onScreen = size * scale();
    int polls = 0;
    return waitUntil(
        [&] {
            // Asked again now and then: a manager still settling in may drop it.
            if (polls++ % 500 == 0)
                desktop->resize(program->pid(), onScreen.width(), onScreen.height());
            window = desktop->window(program->pid());
            if (!hasSize(window, size)) {
                mismatch = "the window is " + std::to_string(window.width) + 'x'
                    + std::to_string(window.height) + " on the screen";
                if (program->hasExited())
                    mismatch += ", and the program has ended with wait status "
                        + std::to_string(program->status());
                return false;
            }
            if (!everyPixel)
                return true;
            mismatch = windowMismatch(*desktop, window, shownAt(size));
            return mismatch.empty();
        },
        timeoutMs);
}

// The toolkit draws a buffer of the size times the scale, rounded; the
// compositor places each of the window's edges at the nearest screen pixel,
// which may make it one more or less. At a fractional scale, the toolkit on
// X11 may also settle on the window pixel next to the size asked for.
bool tst_Scenarios::hasSize(const Rect &window, const QSize &size) const
{
    const double slack = scale() == std::floor(scale()) ? 0.5 : scale();
    return std::abs(window.width - size.width() * scale()) < slack
        && std::abs(window.height - size.height() * scale()) < slack;
}

Shown tst_Scenarios::shownAt(const QSize &size) const
{
    const Shown pixelForPixel = launcher->has(Launcher::Capability::DrawsEdgesExactly)
        ? Shown::AsDrawn
        : Shown::RoughEdges;
    if (desktop->toolkitScale() == scale())
        return pixelForPixel;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The toolkit draws at the next whole scale, which the compositor
    // scales down.
    if (scale() != std::floor(scale()))
        return Shown::Scaled;
#endif
    const QSize buffer = size * scale();
    return window.width == buffer.width() && window.height == buffer.height()
            && desktop->onWholePixels(program->pid())
        ? pixelForPixel
        : Shown::Scaled;
}

void tst_Scenarios::startsAt800x600_data()
{
    QTest::addColumn<bool>("framesLate");
    QTest::newRow("frames answered at once") << false;
    QTest::newRow("frames answered late") << true;
}

// From its first frame on the window is 800x600, and stays so as the
// compositor's answers come; where they come late, as on a loaded machine,
// any frame the program drew at another size stays up for all to see.
void tst_Scenarios::startsAt800x600()
{
    QFETCH(bool, framesLate);

    if (framesLate) {
        if (const QString why = noLateFrames(); !why.isEmpty())
            QSKIP(qPrintable(why));
        answerFramesLate();
    }
    QVERIFY(start());
    QVERIFY2(hasSize(window, QSize(800, 600)), qPrintable("the window is " + placeOf(window)));
    Rect seen = window;
    waitUntil(
        [&] {
            seen = desktop->window(program->pid());
            return !hasSize(seen, QSize(800, 600));
        },
        1000);
    QVERIFY2(hasSize(seen, QSize(800, 600)), qPrintable("then the window is " + placeOf(seen)));
    // A manager has put its frame, with the title bar, above the window: a
    // row 5 px above it is the frame's, not what the screen shows where no
    // window is, as in its far corner.
    if (desktop->has(Desktop::Capability::FramesWindows)) {
        QVERIFY2(window.y >= 5, qPrintable(QString("the window's top is at y = %1").arg(window.y)));
        const Rect screen = desktop->screen();
        const std::vector<uint32_t> empty
            = desktop->capture({screen.width - 1, screen.height - 1, 1, 1});
        const std::vector<uint32_t> above
            = desktop->capture({window.x, window.y - 5, window.width, 1});
        QVERIFY2(
            empty.size() == 1 && above.size() == size_t(window.width),
            qPrintable(QString("captured %1 and %2 pixels").arg(empty.size()).arg(above.size())));
        const long bare = std::count(above.begin(), above.end(), empty[0]);
        QVERIFY2(bare < window.width / 2,
                 qPrintable(QString("%1 of %2 pixels above the window are the screen's own")
                                .arg(bare)
                                .arg(window.width)));
    }
    // Every pixel: no background shows through the black. Where the
    // compositor tells the scale, the first frame may come before it, drawn
    // at scale 1 and shown scaled up until the next one.
    std::string mismatch;
    const auto right = [&] {
        mismatch = windowMismatch(*desktop, window, shownAt(QSize(800, 600)));
        return mismatch.empty();
    };
    if (desktop->toolkitScale() != scale())
        waitUntil(right, timeoutMs);
    QVERIFY2(right(), mismatch.c_str());
    if (!framesLate)
        QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
}

void tst_Scenarios::followsResizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller than the triangle") << QSize(300, 200);
    QTest::newRow("narrow and low") << QSize(480, 450);
    // At scale 1.5 an odd size, at 1.25 an even one that is no multiple of
    // 4, makes a buffer half a pixel larger than the size times the scale.
    QTest::newRow("odd sizes") << QSize(481, 333);
    QTest::newRow("sizes of 4n + 2") << QSize(402, 302);
    QTest::newRow("larger than the start") << QSize(1100, 900);
}

void tst_Scenarios::followsResizes()
{
    QFETCH(QSize, size);

    QVERIFY(start());
    std::string mismatch;
    QVERIFY2(resizeAndCheck(size, mismatch), mismatch.c_str());
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
}

// A test's library preloaded into the program before those that the tests
// themselves run with, such as the sanitizers' runtime.
static std::string withPreloaded(const QString &library)
{
    const QString preloaded = qEnvironmentVariable("LD_PRELOAD");
    return (preloaded.isEmpty() ? library : library + ' ' + preloaded).toStdString();
}

QString tst_Scenarios::noLateFrames() const
{
    if (!desktop->has(Desktop::Capability::WaylandClients))
        return "only a Wayland compositor answers the toolkit's frames";
    if (qEnvironmentVariable("GLTRIANGLE_LATE_FRAMES").isEmpty())
        return "GLTRIANGLE_LATE_FRAMES names no library that answers them late";
    return {};
}

// The program is killed as its case ends: a late answer is always on its
// way, and the window's teardown could meet it.
void tst_Scenarios::answerFramesLate()
{
    program = std::make_unique<Program>();
    program->setEnvironment("LD_PRELOAD",
                            withPreloaded(qEnvironmentVariable("GLTRIANGLE_LATE_FRAMES")));
    program->setEnvironment("GLTRIANGLE_LATE_FRAMES_MS", "400");
}

// A loaded compositor answers a frame late. The toolkit waits 100 ms for
// the answer before each new frame, then counts the window as hidden until
// the answer comes: each new size must still be drawn whole, and the
// compositor must know it, as a drag from the window's corner shows.
void tst_Scenarios::followsResizesWhenFramesComeLate()
{
    QFETCH(QSize, size);

    if (const QString why = noLateFrames(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (size.width() > 800 && !desktop->has(Desktop::Capability::PlacesLateResizesAsItSays))
        QSKIP("this compositor keeps a window that grows where it was, though it says it is "
              "centred, while its frames are answered late");
    answerFramesLate();
    QVERIFY(start());
    std::string mismatch;
    QVERIFY2(resizeAndCheck(size, mismatch), mismatch.c_str());
}

void tst_Scenarios::pointerLines()
{
    QVERIFY(start());
    // Away from the screen's edges, so that a drag can leave on every side.
    int polls = 0;
    Rect at;
    QVERIFY2(waitUntil(
                 [&] {
                     // Asked again now and then: a manager still settling in may drop it.
                     if (polls++ % 500 == 0)
                         desktop->moveWindow(program->pid(), 400, 400);
                     // At 400, 400 or just right of and below it, by the frame's
                     // gravity: a first place that is merely far enough right is not
                     // it, since the move may still come and take the window away.
                     at = desktop->window(program->pid());
                     return at.x >= 400 && at.x < 400 + 40 * scale() && at.y >= 400
                         && at.y < 400 + 80 * scale();
                 },
                 timeoutMs),
             qPrintable("the window stayed at " + placeOf(at)));
    window = desktop->window(program->pid());
    const Rect screen = desktop->screen();
    QVERIFY2(window.x >= 20 * scale() && window.y >= 30 * scale()
                 && window.x + 830 * scale() < screen.width
                 && window.y + 640 * scale() < screen.height,
             qPrintable(QString("the window is at %1 on a screen of %2x%3")
                            .arg(placeOf(window))
                            .arg(screen.width)
                            .arg(screen.height)));
    std::vector<std::string> expected;
    QVERIFY2(enter(expected), qPrintable(printedSoFar()));

    QVERIFY2(moveAndWait(12, 34), qPrintable(printedSoFar()));
    QVERIFY2(moveAndWait(50, 50), qPrintable(printedSoFar()));
    // A drag that leaves the window and comes back.
    desktop->input().pressButton(1);
    QVERIFY2(moveAndWait(-20, -30), qPrintable(printedSoFar()));
    QVERIFY2(moveAndWait(50, 50), qPrintable(printedSoFar()));
    QVERIFY2(moveAndWait(830, 640), qPrintable(printedSoFar()));
    QVERIFY2(moveAndWait(60, 60), qPrintable(printedSoFar()));
    desktop->input().releaseButton(1);
    QVERIFY2(moveAndWait(56, 78), qPrintable(printedSoFar()));
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
    for (const char *line :
         {"12, 34", "50, 50", "-20, -30", "50, 50", "830, 640", "60, 60", "56, 78"})
        expected.push_back(line);
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

void tst_Scenarios::linesAsTheyHappen_data()
{
    QTest::addColumn<Program::Output>("to");
    // A pipe is every other case's.
    QTest::newRow("regular file, followed") << Program::Output::File;
    QTest::newRow("socket") << Program::Output::Socket;
    QTest::newRow("terminal") << Program::Output::Terminal;
}

// Whatever else standard output is, each line reaches its reader as its
// move happens (moveAndWait), and Escape still leaves every line there.
void tst_Scenarios::linesAsTheyHappen()
{
    QFETCH(Program::Output, to);

    if (to == Program::Output::Terminal && !launcher->has(Launcher::Capability::WritesToTerminal))
        QSKIP("this program's standard output is never a terminal");
    QVERIFY(start({}, to));
    std::vector<std::string> expected;
    QVERIFY2(enter(expected), qPrintable(printedSoFar()));
    for (int i = 0; i < 20; ++i) {
        QVERIFY2(moveAndWait(10 + i * 13, 20 + i * 7),
                 qPrintable(QString("the line of move %1 did not come").arg(i)));
        expected.push_back(std::to_string(10 + i * 13) + ", " + std::to_string(20 + i * 7));
    }
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

void tst_Scenarios::clicksAndOtherKeysDoNothing()
{
    QVERIFY(start());
    std::vector<std::string> expected;
    QVERIFY2(enter(expected), qPrintable(printedSoFar()));
    QVERIFY2(moveAndWait(12, 34), qPrintable(printedSoFar()));
    for (unsigned button : {1u, 2u, 3u, 8u, 9u}) {
        desktop->input().pressButton(button);
        desktop->input().releaseButton(button);
    }
    for (unsigned long key : {XK_a, XK_Return, XK_space, XK_Tab, XK_F1, XK_q}) {
        desktop->input().pressKey(key);
        desktop->input().releaseKey(key);
    }
    // Its line comes once the program has taken all of the above.
    QVERIFY2(moveAndWait(20, 40), qPrintable(printedSoFar()));
    QVERIFY2(hasSize(desktop->window(program->pid()), QSize(800, 600)), "the window closed");
    QVERIFY(!program->hasExited());
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
    expected.insert(expected.end(), {"12, 34", "20, 40"});
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

void tst_Scenarios::quits_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("Escape") << QByteArray("escape");
    QTest::newRow("Shift+Escape") << QByteArray("shift");
    QTest::newRow("window manager's close") << QByteArray("close");
}

// Every line printed is in the output once the program has ended, however
// it was ended.
void tst_Scenarios::quits()
{
    QFETCH(QByteArray, how);

    QVERIFY(start());
    std::vector<std::string> entered;
    QVERIFY2(enter(entered), qPrintable(printedSoFar()));
    const int moves = 200;
    for (int i = 0; i < moves; ++i)
        QVERIFY2(moveAndWait(spread(i).x(), spread(i).y()), qPrintable(printedSoFar()));
    QVERIFY2(quit(how), qPrintable(printedSoFar()));
    QCOMPARE(int(linesAfterEntering().size()), int(entered.size()) + moves);
}

void tst_Scenarios::endsAfterEveryClose_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("Escape") << QByteArray("escape");
    QTest::newRow("Shift+Escape") << QByteArray("shift");
    QTest::newRow("window manager's close") << QByteArray("close");
    QTest::newRow("SIGTERM") << QByteArray("SIGTERM");
}

// The program on one core, as on a single-core board, a virtual machine of
// one CPU or a busy machine, where its threads take turns: each close ends
// it within 5 s, 20 times in a row. Where the tests build it, a preloaded
// library also has the toolkit's Wayland reading threads get their turn
// late after each wake-up, and holds the thread that takes each frame's
// answer as it starts on it, as a core busy with other work does.
void tst_Scenarios::endsAfterEveryClose()
{
    QFETCH(QByteArray, how);

    if (!dynamic_cast<CompositorDesktop *>(desktop.get()))
        QSKIP("the close cases on one core are the compositors' desktops'");
    if (how == "SIGTERM" && !launcher->has(Launcher::Capability::StopSignals))
        QSKIP("no stop signals here");
    if (how == "close" && !desktop->has(Desktop::Capability::ClosesManyInARow))
        QSKIP("this compositor ends now and then as it closes a window itself");
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    QVERIFY(sched_getaffinity(0, sizeof allowed, &allowed) == 0);
    int core = 0;
    while (!CPU_ISSET(core, &allowed))
        ++core;
    commandPrefix = {"/usr/bin/taskset", "--cpu-list", std::to_string(core)};
    const QString slowWakeups = qEnvironmentVariable("GLTRIANGLE_SLOW_WAKEUPS");
    for (int run = 0; run < 20; ++run) {
        program = std::make_unique<Program>();
        if (!slowWakeups.isEmpty())
            program->setEnvironment("LD_PRELOAD", withPreloaded(slowWakeups));
        QVERIFY2(start(), qPrintable(QString("run %1: no window").arg(run)));
        QVERIFY2(askToClose(how), qPrintable(QString("run %1: the window took no keys").arg(run)));
        QVERIFY2(waitUntil([&] { return program->hasExited(); }, 5000),
                 qPrintable(QString("run %1: still running 5 s after the close").arg(run)));
        const int status = program->status();
        const bool right = how == "SIGTERM" ? WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM
                                            : WIFEXITED(status) && WEXITSTATUS(status) == 0;
        QVERIFY2(right, qPrintable(QString("run %1: wait status %2").arg(run).arg(status)));
    }
}

void tst_Scenarios::endsWhenTheDisplayDies_data()
{
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<bool>("buffersHeld");
    QTest::addColumn<int>("runs");
    // At rest, as a user's window mostly is, and while it draws the sizes of
    // a resize, where the end depends on where in its frame the program is,
    // so it goes ten times. On native Wayland, also while a frame waits for
    // the compositor to give a buffer back, as one that holds a resizing
    // window's earlier frames makes it wait.
    QTest::newRow("at rest") << false << false << 1;
    QTest::newRow("while resizing") << true << false << 10;
    QTest::newRow("waiting for a buffer") << true << true << 3;
}

// Whether the Mesa that the program draws with waits in a swap for the
// compositor to give a buffer back, as Debian 13's Mesa 25 does, where
// Debian 12's Mesa 22 gives up at once: told by the message of a failed
// wait, among the words of its EGL library.
static bool waitsForBuffers(long pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t path = line.find('/');
        if (path == std::string::npos || line.find("libEGL_mesa", path) == std::string::npos)
            continue;
        std::ifstream library(line.substr(path), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(library)),
                                std::istreambuf_iterator<char>());
        return bytes.find("waiting for a free buffer failed") != std::string::npos;
    }
    return false;
}

// The compositor goes, or on Xwayland the X server: the program ends within
// a second, with status 1 and the toolkit's word on why, on a line or two.
// (On X11, tst_endurance kills the server.)
void tst_Scenarios::endsWhenTheDisplayDies()
{
    QFETCH(bool, drawing);
    QFETCH(bool, buffersHeld);
    QFETCH(int, runs);

    const auto *compositor = dynamic_cast<CompositorDesktop *>(desktop.get());
    if (!compositor)
        QSKIP("a desktop of X11 alone: its server's end is tst_endurance's case");
    // On native Wayland the toolkit, where it sees the broken connection
    // before the program's OpenGL does, ends the program itself with _exit:
    // with status 1 in Qt 5.15 and 6.4, 255 in its later releases.
    const bool nativeWayland = desktop->has(Desktop::Capability::WaylandClients);
    const QString heldBuffers = qEnvironmentVariable("GLTRIANGLE_HELD_BUFFERS");
    if (buffersHeld && !nativeWayland)
        QSKIP("the buffers of an X11 client are the X server's");
    if (buffersHeld && heldBuffers.isEmpty())
        QSKIP("GLTRIANGLE_HELD_BUFFERS names no library that holds them");
    const std::string errors = dir.filePath("stderr.txt").toStdString();
    // Root's compositors run their clients as nobody, who must write beside
    // the hold file: it is in a folder open to every user, as /tmp is.
    QTemporaryDir holds;
    QVERIFY2(holds.isValid() && chmod(QFile::encodeName(holds.path()).constData(), 01777) == 0,
             qPrintable("no folder open to all for the hold files: " + holds.path()));
    for (int run = 0; run < runs; ++run) {
        if (displayKilled)
            QVERIFY2(startFreshDesktop(), qPrintable(QString("run %1: no fresh desktop").arg(run)));
        program = std::make_unique<Program>();
        program->setErrorFile(errors);
        const QString holdFrom = holds.filePath("hold");
        QFile::remove(holdFrom);
        QFile::remove(holdFrom + "-waiting");
        if (buffersHeld) {
            program->setEnvironment("LD_PRELOAD", withPreloaded(heldBuffers));
            program->setEnvironment("GLTRIANGLE_HOLD_BUFFERS_FROM", holdFrom.toStdString());
        }
        QVERIFY2(start(), qPrintable(QString("run %1: no window").arg(run)));
        if (buffersHeld) {
            if (!waitsForBuffers(program->pid()))
                QSKIP("this Mesa does not wait for a buffer back: without one it draws "
                      "nowhere, display or no display (Mesa 22)");
            // One size drawn, then the buffers held, and new sizes until a
            // frame waits for one back, for good.
            std::string mismatch;
            QVERIFY2(
                resizeAndCheck(QSize(640, 480), mismatch, false),
                qPrintable(QString("run %1: %2").arg(run).arg(QString::fromStdString(mismatch))));
            QFile hold(holdFrom);
            QVERIFY(hold.open(QIODevice::WriteOnly));
            const QString waiting = holdFrom + "-waiting";
            int resizes = 0;
            bool waits = false;
            while (!waits && resizes < 12) {
                ++resizes;
                desktop->resize(program->pid(), int((660 + 20 * resizes) * scale()),
                                int(500 * scale()));
                waits = waitUntil([&] { return QFile::exists(waiting); }, 1000)
                    && waitUntilQuiet(*program, 300, timeoutMs) && QFile::exists(waiting);
            }
            QVERIFY2(waits,
                     qPrintable(QString("run %1: no frame waits for a buffer after %2 resizes")
                                    .arg(run)
                                    .arg(resizes)));
        } else if (drawing) {
            // The display goes just after a new size, which the program is
            // then drawing.
            const QSize sizes[] = {{640, 480}, {1000, 800}, {300, 200}, {801, 603}};
            std::string mismatch;
            for (int i = 0; i < 8; ++i) {
                QVERIFY2(resizeAndCheck(sizes[i % 4], mismatch, false),
                         qPrintable(QString("run %1, resize %2: %3")
                                        .arg(run)
                                        .arg(i)
                                        .arg(QString::fromStdString(mismatch))));
            }
            desktop->resize(program->pid(), int(700 * scale()), int(500 * scale()));
        } else {
            QVERIFY(waitUntilQuiet(*program, 1000, timeoutMs));
        }

        displayKilled = true;
        static_cast<CompositorDesktop &>(*desktop).killDisplay();
        QElapsedTimer sinceKill;
        sinceKill.start();
        QVERIFY2(waitUntil([&] { return program->hasExited(); }, timeoutMs),
                 qPrintable(QString("run %1: still running %2 ms after the display went")
                                .arg(run)
                                .arg(sinceKill.elapsed())));
        const qint64 endedMs = sinceKill.elapsed();
        std::ifstream file(errors);
        const std::string said((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        QVERIFY2(endedMs <= 1000,
                 qPrintable(QString("run %1: ended %2 ms after the display went; it said: %3")
                                .arg(run)
                                .arg(endedMs)
                                .arg(QString::fromStdString(said))));
        const int status = program->status();
        QVERIFY2(WIFEXITED(status)
                     && (WEXITSTATUS(status) == 1 || (nativeWayland && WEXITSTATUS(status) == 255)),
                 qPrintable(QString("run %1: wait status %2").arg(run).arg(status)));
        const bool explained = said.find("connection broke") != std::string::npos;
        QVERIFY2(explained,
                 qPrintable(QString("run %1: no word of the broken connection; it said: \"%2\"")
                                .arg(run)
                                .arg(QString::fromStdString(said))));
        QVERIFY2(std::count(said.begin(), said.end(), '\n') <= 2,
                 qPrintable(QString("run %1: more than two lines; it said: \"%2\"")
                                .arg(run)
                                .arg(QString::fromStdString(said))));
    }
}

void tst_Scenarios::toolkitOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::newRow("-qwindowtitle")
        << QStringList{"-qwindowtitle", "Red triangle"} << "Red triangle";
    QTest::newRow("unknown") << QStringList{"--no-such-option", "extra"} << "";
}

void tst_Scenarios::toolkitOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);

    if (!title.isEmpty() && !desktop->has(Desktop::Capability::ReadsTitles))
        QSKIP("this desktop shows no way to read a window's title");
    QVERIFY(start(arguments));
    QVERIFY2(hasSize(window, QSize(800, 600)), qPrintable("the window is " + placeOf(window)));
    if (!title.isEmpty())
        QCOMPARE(QString::fromStdString(desktop->title(program->pid())), title);
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
}

void tst_Scenarios::unwritableOutput_data()
{
    QTest::addColumn<Program::Output>("output");
    // How each line's write fails; none on a closed output, which the
    // program opens on /dev/null, so that no later descriptor takes its
    // number and the lines' place (a Windows program has none to open).
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("reader gone") << Program::Output::ClosedPipe << QByteArray("EPIPE");
    QTest::newRow("closed") << Program::Output::Closed << QByteArray();
    QTest::newRow("full device") << Program::Output::FullDevice << QByteArray("ENOSPC");
}

// Each line is a write of its own, and the program goes on when they fail.
// What no reader can get, the program's write calls show: each move's line
// is tried before the next move.
void tst_Scenarios::unwritableOutput()
{
    QFETCH(Program::Output, output);
    QFETCH(QByteArray, error);

    if (!WriteTrace::mayAttach())
        QSKIP("strace may not attach here: kernel.yama.ptrace_scope is above 0");
    QVERIFY(start({}, output));
    WriteTrace writes;
    QVERIFY2(writes.attach(program->pid(), timeoutMs), "strace could not attach");
    // Onto the window, as enter() does: where entering prints nothing, the
    // pointer moves in until a line is tried.
    const std::string lineEnd = launcher->lineEnd();
    QVERIFY2(moveInUntil([&] { return writes.pointerLinesTried(lineEnd) > 0; }),
             "no line tried on entering");
    // Which place each line names is pointerLines' matter; here, that the
    // move gave one.
    for (int i = 0; i < 100; ++i) {
        const size_t before = writes.pointerLinesTried(lineEnd);
        move(spread(i).x(), spread(i).y());
        QVERIFY2(waitUntil([&] { return writes.pointerLinesTried(lineEnd) > before; }, timeoutMs),
                 qPrintable(QString("move %1: no line tried").arg(i)));
    }
    const size_t tried = writes.pointerLinesTried(lineEnd);
    const size_t failed = writes.failedLineWrites(lineEnd, error.toStdString());
    const size_t failedAtAll = writes.failedLineWrites(lineEnd);
    writes.detach();
    if (error.isEmpty() && launcher->has(Launcher::Capability::OpensClosedOutput)) {
        QVERIFY2(failedAtAll == 0,
                 qPrintable(QString("%1 writes failed of %2 lines").arg(failedAtAll).arg(tried)));
    } else if (!error.isEmpty()) {
        QVERIFY2(failed >= 100 && failed == failedAtAll,
                 qPrintable(QString("%1 writes failed with %2, %3 at all, of %4 lines")
                                .arg(failed)
                                .arg(QString(error))
                                .arg(failedAtAll)
                                .arg(tried)));
    }
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
}

void tst_Scenarios::stopSignals_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("moves");
    // A few lines and many, each written as it happened, before the signal.
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT) << 50;
    QTest::newRow("kill (SIGTERM)") << int(SIGTERM) << 50;
    QTest::newRow("terminal closed (SIGHUP)") << int(SIGHUP) << 50;
    QTest::newRow("SIGTERM after 1000 moves") << int(SIGTERM) << 1000;
}

// Stopped by a signal, the program ends as that signal ends a process, with
// every line it printed in the output.
void tst_Scenarios::stopSignals()
{
    QFETCH(int, sig);
    QFETCH(int, moves);

    if (!launcher->has(Launcher::Capability::StopSignals))
        QSKIP("no stop signals here; a close from outside is the window's close");
    QVERIFY(start());
    std::vector<std::string> entered;
    QVERIFY2(enter(entered), qPrintable(printedSoFar()));
    for (int i = 0; i < moves; ++i)
        QVERIFY2(moveAndWait(spread(i).x(), spread(i).y()), qPrintable(printedSoFar()));
    program->sendSignal(sig);
    QVERIFY(waitUntil([&] { return program->hasExited(); }, timeoutMs));
    QVERIFY2(WIFSIGNALED(program->status()) && WTERMSIG(program->status()) == sig,
             qPrintable(QString("wait status %1").arg(program->status())));
    QCOMPARE(int(linesAfterEntering().size()), int(entered.size()) + moves);
}

// A background job's SIGINT, ignored by the shell that started it, stays
// ignored.
void tst_Scenarios::ignoredInterrupt()
{
    if (!launcher->has(Launcher::Capability::StopSignals))
        QSKIP("no stop signals here");
    program = std::make_unique<Program>();
    program->ignoreSignal(SIGINT);
    QVERIFY(start());
    std::vector<std::string> entered;
    QVERIFY2(enter(entered), qPrintable(printedSoFar()));
    const int moves = 20;
    for (int i = 0; i < moves; ++i)
        QVERIFY2(moveAndWait(10 + i, 10 + i), qPrintable(printedSoFar()));
    program->sendSignal(SIGINT);
    // Its line comes once the program has had the signal and gone on.
    QVERIFY2(moveAndWait(40, 40), "the program stopped answering");
    QVERIFY2(!desktop->window(program->pid()).isEmpty(), "the window closed");
    QVERIFY2(quit("escape"), qPrintable(printedSoFar()));
    QCOMPARE(int(linesAfterEntering().size()), int(entered.size()) + moves + 1);
}

static std::string lineOf(const QPoint &place)
{
    return std::to_string(place.x()) + ", " + std::to_string(place.y());
}

void tst_Scenarios::touch(Desktop::Touch how, unsigned finger, int x, int y)
{
    if (how == Desktop::Touch::Down)
        fingersDown.insert(finger);
    desktop->touchOver(program->pid(), window, how, finger, x, y);
}

void tst_Scenarios::lift(unsigned finger)
{
    fingersDown.erase(finger);
    desktop->input().touchUp(finger);
}

bool tst_Scenarios::touchAndWait(Desktop::Touch how, unsigned finger, int x, int y)
{
    const size_t before = lines().size();
    touch(how, finger, x, y);
    return waitUntil([&] { return lines().size() > before; }, timeoutMs);
}

// The toolkit gives a widget that takes no touch events the first finger as
// the left button: a press where it goes down, moves, a release where it
// goes up. Qt 5 and 6 alike, on Wayland and on X11, send a press at a place
// the pointer is not at after a move there, which prints that place: a
// finger down at place, whose line has come when it returns, or false.
bool tst_Scenarios::touchDown(unsigned finger, const QPoint &place,
                              std::vector<std::string> &expected)
{
    expected.push_back(lineOf(place));
    return touchAndWait(Desktop::Touch::Down, finger, place.x(), place.y());
}

// The program, with the pointer on its window, as where a user has a mouse
// beside the touch screen; what entering printed does not count. The window
// has the keys before the touches: a click that gives them comes from the
// mouse, which on X11 prints the mouse's place once a touch has taken the
// pointer elsewhere.
bool tst_Scenarios::startTouching()
{
    std::vector<std::string> entered;
    if (!start() || !enter(entered) || !desktop->waitForFocus(program->pid(), timeoutMs))
        return false;
    enteringLines = lines().size();
    return true;
}

// Escape. On Xwayland the touches have taken the X pointer with them, and
// the click that may give the window the keys first (GNOME's) would print
// the mouse's place as the pointer comes back, or not, as the compositor has
// it: there the mouse moves first, which prints its place. A Wayland client's
// pointer stays where the mouse is.
bool tst_Scenarios::quitAfterTouching(std::vector<std::string> &expected)
{
    if (!desktop->has(Desktop::Capability::WaylandClients)) {
        expected.push_back("2, 2");
        if (!moveAndWait(2, 2))
            return false;
    }
    return quit("escape");
}

void tst_Scenarios::touchDrag_data()
{
    QTest::addColumn<QPoint>("down");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::newRow("one move") << QPoint(100, 200) << QList<QPoint>{{110, 205}};
    QList<QPoint> across;
    for (int i = 0; i < 20; ++i)
        across.append(spread(i + 1));
    QTest::newRow("across the window") << spread(0) << across;
    QTest::newRow("to the edges") << QPoint(400, 300)
                                  << QList<QPoint>{{0, 300}, {799, 300}, {400, 0}, {400, 599}};
    // The window keeps a finger that it has, as it keeps a held button.
    QTest::newRow("out of the window and back")
        << QPoint(700, 500) << QList<QPoint>{{830, 640}, {900, 700}, {750, 550}};
}

// A finger's drag prints one line for each move, at the place touched, as
// the pointer's moves do; its lift prints nothing. Escape ends the program
// only after it has taken everything before, so that by then every line
// that the touches gave is there.
void tst_Scenarios::touchDrag()
{
    QFETCH(QPoint, down);
    QFETCH(QList<QPoint>, moves);

    if (!desktop->has(Desktop::Capability::Touches))
        QSKIP("this desktop has no touch screen");
    QVERIFY(startTouching());
    const Rect screen = desktop->screen();
    for (const QPoint &to : moves) {
        QVERIFY2(screen.contains(
                     {window.x + int(to.x() * scale()), window.y + int(to.y() * scale()), 1, 1}),
                 qPrintable(QString("%1, %2 is off the screen: the window is %3")
                                .arg(to.x())
                                .arg(to.y())
                                .arg(placeOf(window))));
    }
    std::vector<std::string> expected;
    QVERIFY2(touchDown(0, down, expected), qPrintable(printedSoFar()));
    for (const QPoint &to : moves) {
        QVERIFY2(touchAndWait(Desktop::Touch::Move, 0, to.x(), to.y()), qPrintable(printedSoFar()));
        expected.push_back(lineOf(to));
    }
    lift(0);
    QVERIFY2(quitAfterTouching(expected), qPrintable(printedSoFar()));
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

void tst_Scenarios::tapDoesNothing_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("taps");
    QTest::newRow("on the black") << QPoint(700, 100) << 1;
    QTest::newRow("on the triangle") << QPoint(400, 400) << 1;
    QTest::newRow("double tap") << QPoint(700, 100) << 2;
}

// A tap is a click: it changes no pixel and prints nothing but what its
// touch-down does.
void tst_Scenarios::tapDoesNothing()
{
    QFETCH(QPoint, at);
    QFETCH(int, taps);

    if (!desktop->has(Desktop::Capability::Touches))
        QSKIP("this desktop has no touch screen");
    QVERIFY(startTouching());
    std::vector<std::string> expected;
    QVERIFY2(touchDown(0, at, expected), qPrintable(printedSoFar()));
    lift(0);
    // Again at the same place: the pointer is there already.
    for (int i = 1; i < taps; ++i) {
        touch(Desktop::Touch::Down, 0, at.x(), at.y());
        lift(0);
    }
    // Anything drawn since shows by now.
    QVERIFY(waitUntilQuiet(*program, 300, timeoutMs));
    const std::string mismatch = windowMismatch(*desktop, window, shownAt(QSize(800, 600)));
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QVERIFY2(hasSize(desktop->window(program->pid()), QSize(800, 600)), "the window closed");
    QVERIFY2(quitAfterTouching(expected), qPrintable(printedSoFar()));
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

// A second finger down beside the first moves nothing: the toolkit follows
// the first finger alone.
void tst_Scenarios::secondFingerIsNotFollowed()
{
    if (!desktop->has(Desktop::Capability::Touches))
        QSKIP("this desktop has no touch screen");
    QVERIFY(startTouching());
    std::vector<std::string> expected;
    QVERIFY2(touchDown(0, {100, 100}, expected), qPrintable(printedSoFar()));
    QVERIFY2(touchAndWait(Desktop::Touch::Move, 0, 120, 110), qPrintable(printedSoFar()));
    expected.push_back("120, 110");
    touch(Desktop::Touch::Down, 1, 500, 300);
    for (int i = 1; i <= 5; ++i)
        touch(Desktop::Touch::Move, 1, 500 + 10 * i, 300 + 5 * i);
    lift(1);
    QVERIFY2(touchAndWait(Desktop::Touch::Move, 0, 150, 130), qPrintable(printedSoFar()));
    expected.push_back("150, 130");
    lift(0);
    QVERIFY2(quitAfterTouching(expected), qPrintable(printedSoFar()));
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

// A long drag and taps: Escape ends the program with status 0 and every
// line that they printed in its output.
void tst_Scenarios::touchLinesKept()
{
    if (!desktop->has(Desktop::Capability::Touches))
        QSKIP("this desktop has no touch screen");
    QVERIFY(startTouching());
    std::vector<std::string> expected;
    QVERIFY2(touchDown(0, spread(0), expected), qPrintable(printedSoFar()));
    const int moves = 200;
    for (int i = 1; i <= moves; ++i) {
        QVERIFY2(touchAndWait(Desktop::Touch::Move, 0, spread(i).x(), spread(i).y()),
                 qPrintable(printedSoFar()));
        expected.push_back(lineOf(spread(i)));
    }
    lift(0);
    QVERIFY2(touchDown(0, {700, 100}, expected), qPrintable(printedSoFar()));
    lift(0);
    QVERIFY2(quitAfterTouching(expected), qPrintable(printedSoFar()));
    QVERIFY2(linesAfterEntering() == expected, joinLines(lines()).c_str());
}

// Every case, then once more each case whose compositor died, on a desktop
// of its own; their second verdicts stand instead of their first.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    tst_Scenarios suite;
    int failed = QTest::qExec(&suite, argc, argv);
    if (suite.crashedCases().isEmpty())
        return failed;
    qInfo("Running again after the compositor died: %s",
          qPrintable(suite.crashedCases().join(", ")));
    tst_Scenarios again;
    const QStringList arguments = QStringList{app.arguments().constFirst()} + suite.crashedCases();
    failed += QTest::qExec(&again, arguments) - suite.crashedFailures();
    // A compositor that dies on the second run too fails its case.
    return failed + int(again.crashedCases().size()) - again.crashedFailures();
}
#include "tst_scenarios.moc"
