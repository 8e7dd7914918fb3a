#include "Program.h"
#include "XDriver.h"

#include <QtTest>

#include <X11/keysym.h>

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

private:
    bool startShown(Program &program, Program::Output output);
    QByteArrayList outputLines() const;
    QString outputPath() const { return dir.filePath("stdout.txt"); }

    XDriver x;
    QTemporaryDir dir;
    XDriver::Window window = 0;
    XDriver::Rect frame = {};
};

Q_DECLARE_METATYPE(Program::Output)

static const int exitTimeoutMs = 20000;

void tst_GlTriangle::initTestCase()
{
    QVERIFY2(x.isOpen(), "no X display");
    QVERIFY(dir.isValid());
}

// Starts the program and waits until its window shows the triangle.
bool tst_GlTriangle::startShown(Program &program, Program::Output output)
{
    if (!program.start({GLTRIANGLE}, output, outputPath().toStdString()))
        return false;
    window = 0;
    const bool shown = waitUntil(
        [&] {
            if (!window)
                window = x.findWindow(program.pid());
            if (!window)
                return false;
            frame = x.geometry(window);
            return x.pixel(frame.x + 100, frame.y + frame.height - 1 - 100) == 0xff0000;
        },
        20000);
    return shown && frame.width == 800 && frame.height == 600;
}

QByteArrayList tst_GlTriangle::outputLines() const
{
    QFile file(outputPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = file.readAll();
    if (!all.endsWith('\n'))
        return {"(unterminated) " + all.right(20)};
    all.chop(1);
    return all.split('\n');
}

static bool allWellFormed(const QByteArrayList &lines)
{
    static const QRegularExpression line("^-?\\d+, -?\\d+$");
    for (const QByteArray &l : lines) {
        if (!line.match(QString::fromLatin1(l)).hasMatch())
            return false;
    }
    return true;
}

void tst_GlTriangle::quitsOnEscape_data()
{
    QTest::addColumn<unsigned long>("modifier");
    QTest::newRow("Escape") << 0ul;
    QTest::newRow("Shift+Escape") << (unsigned long)XK_Shift_L;
}

void tst_GlTriangle::quitsOnEscape()
{
    QFETCH(unsigned long, modifier);

    Program program;
    QVERIFY2(startShown(program, Program::Output::File), "the window did not show the triangle");

    x.movePointer(frame.x + 12, frame.y + 34);
    QVERIFY(x.ping(window, 5000));
    // A drag that leaves the view over the bottom-right.
    x.movePointer(frame.x + 200, frame.y + 200);
    x.pressButton(1);
    x.movePointer(frame.x + 810, frame.y + 620);
    QVERIFY(x.ping(window, 5000));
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

    const QByteArrayList lines = outputLines();
    QVERIFY2(allWellFormed(lines), lines.join('|').left(200));
    const int at = lines.indexOf("12, 34");
    QVERIFY2(at >= 0, lines.join('|').left(200));
    QVERIFY(lines.indexOf("810, 620", at) > at);
    QCOMPARE(lines.last(), QByteArray("56, 78"));
}

void tst_GlTriangle::quitsOnWindowClose()
{
    Program program;
    QVERIFY2(startShown(program, Program::Output::File), "the window did not show the triangle");

    x.movePointer(frame.x + 12, frame.y + 34);
    x.closeWindow(window);

    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    QVERIFY(WIFEXITED(program.status()));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    QCOMPARE(outputLines(), QByteArrayList{"12, 34"});
}

void tst_GlTriangle::survivesUnwritableOutput_data()
{
    QTest::addColumn<Program::Output>("output");
    QTest::newRow("file") << Program::Output::File;
    QTest::newRow("reader gone") << Program::Output::ClosedPipe;
    QTest::newRow("closed") << Program::Output::Closed;
    QTest::newRow("full device") << Program::Output::FullDevice;
}

void tst_GlTriangle::survivesUnwritableOutput()
{
    QFETCH(Program::Output, output);

    Program program;
    QVERIFY2(startShown(program, output), "the window did not show the triangle");

    // Enough lines to fill the output buffer many times over; each move is
    // taken before the next, so none merges with another.
    const int moves = 3000;
    int answered = 0;
    while (answered < moves) {
        x.movePointer(frame.x + 10 + answered % 700, frame.y + 10 + answered * 7 % 500);
        if (!x.ping(window, 5000))
            break;
        ++answered;
    }
    x.pressKey(XK_Escape);
    x.releaseKey(XK_Escape);

    QTRY_VERIFY_WITH_TIMEOUT(program.hasExited(), exitTimeoutMs);
    QVERIFY2(WIFEXITED(program.status()),
             qPrintable(QString("ended by signal %1").arg(WTERMSIG(program.status()))));
    QCOMPARE(WEXITSTATUS(program.status()), 0);
    QCOMPARE(answered, moves);
    if (output == Program::Output::File) {
        const QByteArrayList lines = outputLines();
        QCOMPARE(lines.size(), moves);
        QVERIFY(allWellFormed(lines));
    }
}

QTEST_GUILESS_MAIN(tst_GlTriangle)
#include "tst_gltriangle.moc"
