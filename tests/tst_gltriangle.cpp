/*
 * Judges the running program from outside: by its window, by how its process ends and by the lines
 * in its output file. After the common start has waited for the triangle and filled in where the
 * window is, a case sends input through the one shared X connection, waits for the process to end
 * and only then reads the file, as lines may sit in the program's buffer until then. Exit status
 * and ending signal are told apart before either is read.
 */
#include "Program.h"
#include "Triangle.h"
#include "XDriver.h"

#include <QtTest>

#include <X11/keysym.h>

#include <csignal>
#include <sys/wait.h>

// The built program as a user runs it: real input on a virtual display, its
// standard output in a file, its exit status.
class tst_GlTriangle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void quitsOnEscape_data();
    void quitsOnEscape();
    void quitsOnWindowClose();
    void survivesUnwritableOutput_data();
    void survivesUnwritableOutput();
    void endsAsStopSignal_data();
    void endsAsStopSignal();
    void keepsIgnoredInterrupt();

private:
    // False when the program does not start, when no triangle shows within 20 s, or when the
    // window is not 800x600, a size the drag in quitsOnEscape counts on.
    bool startShown(Program &program, Program::Output output);
    std::string outputPath() const { return dir.filePath("stdout.txt").toStdString(); }

    XDriver x;
    QTemporaryDir dir;
    // Filled by startShown. Moves go to screen positions, so each adds the frame's corner to a
    // place in the window.
    ShownWindow shown;
};

Q_DECLARE_METATYPE(Program::Output)

static const int exitTimeoutMs = 20000;

void tst_GlTriangle::initTestCase()
{
    // A failure here makes Qt Test skip every case.
    QVERIFY2(x.isOpen(), "no X display");
    QVERIFY(dir.isValid());
}

// Starts the program and waits until its window shows the triangle.
bool tst_GlTriangle::startShown(Program &program, Program::Output output)
{
    program.setOutput(output, outputPath());
    return program.start({GLTRIANGLE}) && waitForTriangle(x, program.pid(), shown, 20000)
        && shown.frame.width == 800 && shown.frame.height == 600;
}

void tst_GlTriangle::quitsOnEscape_data()
{
    // A keysym, with 0 for no modifier. QFETCH needs the column's exact type, hence the ul and the
    // cast in the rows.
    QTest::addColumn<unsigned long>("modifier");
    QTest::newRow("Escape") << 0ul;
    QTest::newRow("Shift+Escape") << (unsigned long)XK_Shift_L;
}

void tst_GlTriangle::quitsOnEscape()
{
    QFETCH(unsigned long, modifier);

    Program program;
    QVERIFY2(startShown(program, Program::Output::File), "the window did not show the triangle");
    const XDriver::Rect &frame = shown.frame;

    x.movePointer(frame.x + 12, frame.y + 34);
    // The answer shows that this move was taken before the next is sent; otherwise the two could
    // merge and "12, 34" would have no line.
    QVERIFY(x.ping(shown.id, 5000));
    // A drag that leaves the view over the bottom-right.
    x.movePointer(frame.x + 200, frame.y + 200);
    x.pressButton(1);
    // 10 pixels right of and 20 below the 800x600 view. X keeps sending moves to the window where
    // the button went down until it is released, so this place still gets its line.
    x.movePointer(frame.x + 810, frame.y + 620);
    QVERIFY(x.ping(shown.id, 5000));
    x.releaseButton(1);
    // A click and another key do nothing of their own.
    x.movePointer(frame.x + 56, frame.y + 78);
    x.pressButton(3);
    x.releaseButton(3);
    x.pressKey(XK_a);
    x.releaseKey(XK_a);

    if (modifier != 0)
        x.pressKey(modifier);
    x.pressKey(XK_Escape);
    x.releaseKey(XK_Escape);
    if (modifier != 0)
        x.releaseKey(modifier);

    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    QVERIFY(WIFEXITED(program.status()));
    QCOMPARE(WEXITSTATUS(program.status()), 0);

    std::vector<std::string> lines;
    QVERIFY2(readPointerLines(outputPath(), lines), joinLines(lines).c_str());
    const auto at = std::find(lines.begin(), lines.end(), "12, 34");
    QVERIFY2(at != lines.end(), joinLines(lines).c_str());
    // The search starts at the first line found, so this checks the order too; other lines may
    // stand between, as the pointer also stops at 200, 200.
    QVERIFY(std::find(at, lines.end(), "810, 620") != lines.end());
    QCOMPARE(lines.back(), std::string("56, 78"));
}

void tst_GlTriangle::quitsOnWindowClose()
{
    Program program;
    QVERIFY2(startShown(program, Program::Output::File), "the window did not show the triangle");

    x.movePointer(shown.frame.x + 12, shown.frame.y + 34);
    x.closeWindow(shown.id);

    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    QVERIFY(WIFEXITED(program.status()));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    std::vector<std::string> lines;
    QVERIFY(readPointerLines(outputPath(), lines));
    QCOMPARE(lines, std::vector<std::string>{"12, 34"});
}

void tst_GlTriangle::survivesUnwritableOutput_data()
{
    QTest::addColumn<Program::Output>("output");
    QTest::newRow("file") << Program::Output::File;
    // Writing to a pipe with no reader raises SIGPIPE, which ends a process by default. That is
    // why the test names the signal when the exit is not a normal one.
    QTest::newRow("reader gone") << Program::Output::ClosedPipe;
    QTest::newRow("closed") << Program::Output::Closed;
    QTest::newRow("full device") << Program::Output::FullDevice;
}

void tst_GlTriangle::survivesUnwritableOutput()
{
    QFETCH(Program::Output, output);

    Program program;
    QVERIFY2(startShown(program, output), "the window did not show the triangle");

    // Enough lines to fill the output buffer many times over.
    const int moves = 3000;
    const int taken = sendMoves(x, shown, moves);
    x.pressKey(XK_Escape);
    x.releaseKey(XK_Escape);

    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    QVERIFY2(WIFEXITED(program.status()),
             qPrintable(QString("ended by signal %1").arg(WTERMSIG(program.status()))));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    // Compared only after the exit checks, so a program that died among the moves is reported by
    // its signal and not by a short count.
    QCOMPARE(taken, moves);
    if (output == Program::Output::File) {
        std::vector<std::string> lines;
        QVERIFY(readPointerLines(outputPath(), lines));
        QCOMPARE(int(lines.size()), moves);
    }
}

void tst_GlTriangle::endsAsStopSignal_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("moves");
    // 50 lines sit wholly in the output buffer; 1,000 fill it twice over.
    QTest::newRow("SIGINT") << int(SIGINT) << 50;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 50;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 50;
    QTest::newRow("SIGTERM after 1000 moves") << int(SIGTERM) << 1000;
}

void tst_GlTriangle::endsAsStopSignal()
{
    QFETCH(int, sig);
    QFETCH(int, moves);

    Program program;
    QVERIFY2(startShown(program, Program::Output::File), "the window did not show the triangle");
    // All moves must be taken before the signal goes out, or the line count at the end would
    // depend on timing.
    QCOMPARE(sendMoves(x, shown, moves), moves);
    program.sendSignal(sig);

    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    // The program has to die of the signal itself, so that its parent sees why it ended, and still
    // leave all its lines in the file. A signal's default action does not flush stdio, so 50
    // buffered lines would be lost if nothing wrote them out first.
    QVERIFY2(WIFSIGNALED(program.status()),
             qPrintable(QString("exited with status %1").arg(WEXITSTATUS(program.status()))));
    QCOMPARE(WTERMSIG(program.status()), sig);
    std::vector<std::string> lines;
    QVERIFY2(readPointerLines(outputPath(), lines), joinLines(lines).c_str());
    QCOMPARE(int(lines.size()), moves);
}

void tst_GlTriangle::keepsIgnoredInterrupt()
{
    Program program;
    // Comes before the start because an ignored signal stays ignored across exec: the program
    // finds SIGINT ignored and has to leave it so.
    program.ignoreSignal(SIGINT);
    QVERIFY2(startShown(program, Program::Output::File), "the window did not show the triangle");
    const int moves = 20;
    QCOMPARE(sendMoves(x, shown, moves), moves);
    program.sendSignal(SIGINT);

    QVERIFY2(x.settle(shown.id, 5000), "the program stopped answering");
    QVERIFY(!program.hasExited());
    // Comparing ids, not just finding a window, also rules out one that was closed and opened
    // anew.
    QVERIFY2(x.findWindow(program.pid()) == shown.id, "the window closed");
    x.pressKey(XK_Escape);
    x.releaseKey(XK_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    QVERIFY(WIFEXITED(program.status()));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    std::vector<std::string> lines;
    QVERIFY(readPointerLines(outputPath(), lines));
    QCOMPARE(int(lines.size()), moves);
}

QTEST_GUILESS_MAIN(tst_GlTriangle)
#include "tst_gltriangle.moc"
