#include "Program.h"
#include "SwayDisplay.h"
#include "Triangle.h"
#include "XDriver.h"

#include <QtTest>

#include <X11/keysym.h>

#include <memory>
#include <sstream>
#include <sys/wait.h>

// The installed program as a user runs it on a Wayland desktop: a headless
// sway with a blue background, input through its virtual pointer and
// keyboard, the compositor's own pixels, and the program's lines in a
// terminal. GLTRIANGLE_PLATFORM picks the toolkit's platform: "wayland"
// (native) or "xcb" (through Xwayland).
class tst_Wayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsAt800x600();
    void followsResizes_data();
    void followsResizes();
    void pointerLines();
    void clicksAndOtherKeysDoNothing();
    void quits_data();
    void quits();

private:
    bool start();
    bool waitForLines(size_t count);
    bool enter();
    void move(int x, int y) { sway->input().movePointer(frame.x + x, frame.y + y); }
    bool moveAndWait(int x, int y);
    std::string mismatch();
    bool quitAndCheck(const QByteArray &how);
    std::vector<std::string> lines();

    std::unique_ptr<SwayDisplay> sway;
    std::unique_ptr<Program> program;
    SwayDisplay::Rect frame = {};
    std::string platform;
    std::string written;
};

static const int timeoutMs = 20000;

void tst_Wayland::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("GLTRIANGLE"), "GLTRIANGLE names no program");
    platform = qEnvironmentVariable("GLTRIANGLE_PLATFORM", "wayland").toStdString();
    sway = std::make_unique<SwayDisplay>("#0000ff");
    QVERIFY2(sway->isRunning(), "no headless sway with virtual input");
}

void tst_Wayland::cleanup()
{
    program.reset();
    written.clear();
}

// Starts the program in a terminal and waits until the compositor shows its
// triangle.
bool tst_Wayland::start()
{
    program = std::make_unique<Program>();
    program->setOutput(Program::Output::Terminal);
    program->setErrorFile("/dev/null");
    const auto argv = sway->client(*program, platform, {qgetenv("GLTRIANGLE").toStdString()});
    if (!program->start(argv))
        return false;
    return waitUntil(
        [&] {
            frame = sway->window(program->pid());
            if (frame.width <= 0)
                return false;
            const std::vector<uint32_t> middle
                = sway->capture({frame.x + 100, frame.y + frame.height - 101, 1, 1});
            return middle.size() == 1 && middle[0] == 0xff0000;
        },
        timeoutMs);
}

std::vector<std::string> tst_Wayland::lines()
{
    if (program)
        written += program->readTerminal();
    std::vector<std::string> all;
    std::istringstream split(written);
    for (std::string line; std::getline(split, line);)
        all.push_back(line);
    return all;
}

bool tst_Wayland::waitForLines(size_t count)
{
    return waitUntil([&] { return lines().size() >= count; }, timeoutMs);
}

// Moves the pointer into the window until the program prints. On native
// Wayland the move that enters the window arrives as an enter event, which
// prints nothing; whatever the entering printed is dropped.
bool tst_Wayland::enter()
{
    for (int i = 0; i < 100 && lines().empty(); ++i) {
        move(5 + i, 5);
        waitUntil([&] { return !lines().empty(); }, 200);
    }
    // A last move whose line marks the end of what entering printed.
    move(3, 3);
    if (!waitUntil([&] { return !lines().empty() && lines().back() == "3, 3"; }, timeoutMs))
        return false;
    written.clear();
    return true;
}

// Each move is taken by the program before the next, so none merges with the
// next (the toolkit merges queued moves on X11) and each prints.
bool tst_Wayland::moveAndWait(int x, int y)
{
    const size_t before = lines().size();
    move(x, y);
    return waitForLines(before + 1);
}

std::string tst_Wayland::mismatch()
{
    return pictureMismatch(sway->capture(frame), frame.width, frame.height);
}

// Escape, Shift+Escape or the compositor's close, then the exit status that
// every way out must give.
bool tst_Wayland::quitAndCheck(const QByteArray &how)
{
    VncInput &input = sway->input();
    if (how == "close")
        sway->close(program->pid());
    else {
        if (how == "shift")
            input.pressKey(XK_Shift_L);
        input.pressKey(XK_Escape);
        input.releaseKey(XK_Escape);
        if (how == "shift")
            input.releaseKey(XK_Shift_L);
    }
    return waitUntil([&] { return program->hasExited(); }, timeoutMs)
        && WIFEXITED(program->status()) && WEXITSTATUS(program->status()) == 0;
}

void tst_Wayland::startsAt800x600()
{
    QVERIFY(start());
    QCOMPARE(frame.width, 800);
    QCOMPARE(frame.height, 600);
    // Every pixel: the background's blue must not show through the black.
    const std::string wrong = mismatch();
    QVERIFY2(wrong.empty(), wrong.c_str());
    QVERIFY(quitAndCheck("escape"));
}

void tst_Wayland::followsResizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("smaller than the triangle") << QSize(300, 200);
    QTest::newRow("odd sizes") << QSize(481, 333);
    QTest::newRow("larger than the start") << QSize(1100, 900);
}

void tst_Wayland::followsResizes()
{
    QFETCH(QSize, size);

    QVERIFY(start());
    sway->resize(program->pid(), size.width(), size.height());
    std::string wrong = "not resized";
    const bool right = waitUntil(
        [&] {
            frame = sway->window(program->pid());
            if (frame.width != size.width() || frame.height != size.height())
                return false;
            wrong = mismatch();
            return wrong.empty();
        },
        timeoutMs);
    QVERIFY2(right, wrong.c_str());
    QVERIFY(quitAndCheck("escape"));
}

void tst_Wayland::pointerLines()
{
    QVERIFY(start());
    // Room on every side for a drag to leave the window.
    QVERIFY(frame.x >= 20 && frame.y >= 30);
    QVERIFY(frame.x + 830 < sway->width() && frame.y + 640 < sway->height());
    QVERIFY(enter());

    VncInput &input = sway->input();
    QVERIFY(moveAndWait(12, 34));
    QVERIFY(moveAndWait(50, 50));
    input.pressButton(1);
    QVERIFY(moveAndWait(-20, -30));
    QVERIFY(moveAndWait(50, 50));
    QVERIFY(moveAndWait(830, 640));
    QVERIFY(moveAndWait(60, 60));
    input.releaseButton(1);
    QVERIFY(moveAndWait(56, 78));
    QVERIFY(quitAndCheck("escape"));
    const std::vector<std::string> expected{"12, 34",   "50, 50", "-20, -30", "50, 50",
                                            "830, 640", "60, 60", "56, 78"};
    QVERIFY2(lines() == expected, joinLines(lines()).c_str());
}

void tst_Wayland::clicksAndOtherKeysDoNothing()
{
    QVERIFY(start());
    QVERIFY(enter());
    VncInput &input = sway->input();
    QVERIFY(moveAndWait(12, 34));
    for (unsigned button : {1u, 2u, 3u}) {
        input.pressButton(button);
        input.releaseButton(button);
    }
    for (unsigned long key : {XK_a, XK_Return, XK_space, XK_Tab, XK_F1, XK_q}) {
        input.pressKey(key);
        input.releaseKey(key);
    }
    // Its line comes once the program has taken all of the above.
    QVERIFY(moveAndWait(20, 40));
    QVERIFY2(sway->window(program->pid()).width == 800, "the window closed");
    QVERIFY(!program->hasExited());
    QVERIFY(quitAndCheck("escape"));
    QVERIFY2((lines() == std::vector<std::string>{"12, 34", "20, 40"}), joinLines(lines()).c_str());
}

void tst_Wayland::quits_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("Escape") << QByteArray("escape");
    QTest::newRow("Shift+Escape") << QByteArray("shift");
    QTest::newRow("compositor's close") << QByteArray("close");
}

void tst_Wayland::quits()
{
    QFETCH(QByteArray, how);

    QVERIFY(start());
    QVERIFY(enter());
    const int moves = 200;
    for (int i = 0; i < moves; ++i)
        QVERIFY(moveAndWait(10 + i % 780, 10 + i * 7 % 580));
    QVERIFY(quitAndCheck(how));
    QCOMPARE(int(lines().size()), moves);
}

QTEST_GUILESS_MAIN(tst_Wayland)
#include "tst_wayland.moc"
